#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_module.h"
#include "engine/primitives/primitive_object.h"
#include "engine/primitives/primitives_module.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/render_system.h"

namespace wakeline {
namespace {

// The engine over an empty content folder, portrait screen, one scene.
struct Engine {
    EngineContext context{std::filesystem::temp_directory_path()};
    Scene* scene = nullptr;

    Engine() {
        registerPhysicsModule(context);
        registerRenderModule(context);
        registerPrimitivesModule(context);
        scene = &context.runtime.scenes().loadEmpty("Bench");
    }
    Camera& camera() {
        GameObject& object = scene->createObject("Main Camera");
        object.transform().setPosition({0, 3, -8});
        object.transform().setLocalEulerAngles({15, 0, 0});
        Camera& result = object.addComponent<Camera>();
        result.isMain = true;
        return result;
    }
};

// Coin images are placed at a world point's screen position every frame.
void BM_WorldToScreenPoint(benchmark::State& state) {
    Engine engine;
    const Camera& camera = engine.camera();
    Vector3 point{1, 0.5f, 10};
    for (auto _ : state) {
        benchmark::DoNotOptimize(camera.worldToScreenPoint(point));
        point.x += 1e-4f;
    }
}
BENCHMARK(BM_WorldToScreenPoint);

// A ride frame as the framing monitor sees it: the camera follows the rider, then two points
// (the rider's head and feet) are projected through it.
void BM_TwoPointsThroughAMovingCamera(benchmark::State& state) {
    Engine engine;
    const Camera& camera = engine.camera();
    Transform& placement = engine.scene->findByPath("Main Camera")->transform();
    Vector3 position = placement.position();
    for (auto _ : state) {
        position.z += 1e-3f;
        placement.setPosition(position);
        benchmark::DoNotOptimize(camera.worldToViewportPoint({0, 1.8f, position.z + 8}));
        benchmark::DoNotOptimize(camera.worldToViewportPoint({0, 0, position.z + 8}));
    }
}
BENCHMARK(BM_TwoPointsThroughAMovingCamera);

// The main camera among many objects and a few cameras, as behaviours ask for it per frame.
void BM_CameraMain(benchmark::State& state) {
    Engine engine;
    for (int index = 0; index < 2000; ++index) {
        engine.scene->createObject("Filler");
    }
    for (int index = 0; index < 3; ++index) {
        engine.camera().isMain = index == 2;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Camera::main());
    }
}
BENCHMARK(BM_CameraMain);

// The tow line hands its renderer all points each frame: 201 points for a 20-unit line; the
// drawing side reads them back in world space from a local-space line.
void BM_LineRendererRedraw(benchmark::State& state) {
    Engine engine;
    LineRenderer& line = engine.scene->createObject("Line").addComponent<LineRenderer>();
    line.useWorldSpace = false;
    std::vector<Vector3> points(static_cast<std::size_t>(state.range(0)));
    for (std::size_t index = 0; index < points.size(); ++index) {
        points[index] = {static_cast<float>(index) * 0.1f, -0.01f, 0};
    }
    for (auto _ : state) {
        line.setPositions(points);
        benchmark::DoNotOptimize(line.worldPositions());
    }
}
BENCHMARK(BM_LineRendererRedraw)->Arg(201);

class Distortion : public Behaviour {
  public:
    Material material{"Custom/Distortion"};
    void onRenderImage(RenderTexture& source, RenderTexture& destination) override {
        Graphics::blit(source, destination, material);
    }
};

// The render stage headless with the water distortion effect on the main camera.
void BM_RenderStageWithImageEffect(benchmark::State& state) {
    Engine engine;
    Distortion& effect = engine.camera().gameObject().addComponent<Distortion>();
    effect.material.setFloat("_Strength", 20);
    effect.material.setFloat("_Relief", 0.3f);
    effect.material.setFloat("_Darkness", 2.5f);
    effect.material.setColor("_Color", Color::white());
    RenderSystem& system = *engine.context.runtime.system<RenderSystem>();
    for (auto _ : state) {
        system.render();
    }
}
BENCHMARK(BM_RenderStageWithImageEffect);

// What the wire generator does per build: a temporary primitive lends its mesh.
void BM_CreateAndDestroyPrimitive(benchmark::State& state) {
    Engine engine;
    const auto type = static_cast<PrimitiveType>(state.range(0));
    for (auto _ : state) {
        GameObject& object = createPrimitive(type, *engine.scene);
        engine.context.runtime.destroyImmediate(object);
    }
}
BENCHMARK(BM_CreateAndDestroyPrimitive)
    ->Arg(static_cast<int>(PrimitiveType::cube))
    ->Arg(static_cast<int>(PrimitiveType::cylinder));

// Building a built-in mesh from nothing (once per shape at start-up).
void BM_PrimitiveMesh(benchmark::State& state) {
    const auto type = static_cast<PrimitiveType>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(primitiveMesh(type));
    }
}
BENCHMARK(BM_PrimitiveMesh)->DenseRange(0, 5);

}  // namespace
}  // namespace wakeline
BENCHMARK_MAIN();
