#include <gtest/gtest.h>

#include <set>

#include "engine/content/engine_context.h"
#include "engine/reflect/instantiate.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "platform/platform_module.h"
#include "tests/game/wire/wire_engine.h"

namespace wakeline {
namespace {

// The demo template as the runner's scene uses it: it loads, the wire is built, and the tow
// line follows its end along the course.
TEST(WireDemo, TheWireHangsAndTheTowLineFollowsItsMovingEnd) {
    EngineContext engine(findContentRoot());
    // What a wire needs, and the platform's path follower that moves the tow line's end; its
    // services come before drawing in the frame.
    registerPhysicsModule(engine);
    registerPlatformModule(engine);
    registerRenderModule(engine);
    registerPrimitivesModule(engine);
    registerWireModule(engine);
    engine.runtime.scenes().loadEmpty("Demo");

    GameObject& demo = instantiate(engine.loader.loadTemplate("templates/wire_demo.json"));
    const Transform& root = demo.transform();
    ASSERT_NE(root.find("Wire"), nullptr);
    ASSERT_NE(root.find("TowLine"), nullptr);
    ASSERT_NE(root.find("Rope"), nullptr);
    const MeshFilter* wireMesh = root.find("Wire")->gameObject().getComponent<MeshFilter>();
    const LineRenderer* towLine = root.find("TowLine")->gameObject().getComponent<LineRenderer>();
    const LineRenderer* rope = root.find("Rope")->gameObject().getComponent<LineRenderer>();
    const Transform* towEnd = root.find("TowEnd");
    ASSERT_TRUE(wireMesh && towLine && rope && towEnd);

    std::set<int> towCounts;
    for (int frame = 0; frame < 90; ++frame) {
        engine.runtime.runFrame(1.0f / 30.0f);
        towCounts.insert(towLine->positionCount());
        ASSERT_EQ(towLine->positions().back(), towEnd->position());
        ASSERT_EQ(rope->getPosition(1), towEnd->position());
    }
    ASSERT_TRUE(wireMesh->sharedMesh);
    EXPECT_EQ(wireMesh->sharedMesh->name, "Marrowfen");
    EXPECT_GT(wireMesh->sharedMesh->vertexCount(), 0);
    EXPECT_GT(towCounts.size(), 10u) << "the count follows the distance as the end moves";
    EXPECT_TRUE(rope->useWorldSpace);
}

}  // namespace
}  // namespace wakeline
