#include "tests/engine/physics/physics_scene_fixture.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"

namespace wakeline::testing {

void ContactLog::onCollisionBegin(const Collision& collision) {
    lastBegin = collision;
    write("begin", collision);
}

void ContactLog::onCollisionEnd(const Collision& collision) {
    write("end", collision);
}

void ContactLog::onTriggerBegin(Collider& other) {
    if (lines != nullptr) {
        lines->push_back(gameObject().name() + ": trigger begin " + other.gameObject().name());
    }
}

void ContactLog::onTriggerEnd(Collider& other) {
    if (lines != nullptr) {
        lines->push_back(gameObject().name() + ": trigger end " + other.gameObject().name());
    }
}

void ContactLog::write(const std::string& what, const Collision& collision) {
    if (lines == nullptr) {
        return;
    }
    std::string line = gameObject().name() + ": " + what + " " + collision.gameObject->name();
    if (&collision.thisCollider->gameObject() != &gameObject()) {
        line += " at " + collision.thisCollider->gameObject().name();
    }
    lines->push_back(line);
}

PhysicsSceneFixture::PhysicsSceneFixture() {
    registerPhysicsModule(engine);
    engine.registry.add<ContactLog>("ContactLog");
}

void PhysicsSceneFixture::loadPhysicsScene(const std::string& objectsJson) {
    write("scenes/physics.json", R"({"objects": )" + objectsJson + "}");
    ASSERT_TRUE(loadScene("scenes/physics.json")) << lastError();
    for (const auto& each : engine.runtime.scenes().activeScene()->objects()) {
        for (ContactLog* contactLog : each->getComponents<ContactLog>()) {
            contactLog->lines = &contactLines;
        }
    }
}

std::vector<std::string> PhysicsSceneFixture::step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        engine.runtime.runFrame(Time::fixedDeltaTime);
    }
    return taken();
}

PhysicsSystem& PhysicsSceneFixture::system() {
    return *engine.runtime.system<PhysicsSystem>();
}

GameObject& PhysicsSceneFixture::object(const std::string& path) {
    GameObject* found = find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
}

}  // namespace wakeline::testing
