#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/content/engine_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/sphere_collider.h"
#include "game/rider/field_of_view.h"
#include "game/rider/hit_detection.h"

namespace wakeline {
namespace {

// A stretch of course as a shark sees it: the rider's four hit zones and body 6 units ahead,
// obstacles (layer 9) and floating objects (layer 10) along 200 units of water, and the shark's
// view cone as its template sets it (9 units, 80 degrees, zones on layer 0, obstacles on 9).
struct CourseStretch {
    EngineContext engine{std::filesystem::temp_directory_path()};
    Scene& scene = [this]() -> Scene& {
        registerPhysicsModule(engine);
        return engine.runtime.scenes().loadEmpty("Bench");
    }();

    void sphere(const std::string& name, Vector3 position, float radius, int layer, bool hitZone) {
        GameObject& object = scene.createObject(name);
        object.setLayer(layer);
        object.transform().setPosition(position);
        object.addComponent<SphereCollider>().setRadius(radius);
        if (hitZone) {
            object.addComponent<HitDetection>();
        }
    }

    PlayerArea& eyes(int obstacles) {
        for (int index = 0; index < obstacles; ++index) {
            const float along = static_cast<float>(index) * 200.0f / static_cast<float>(obstacles);
            sphere("Rock", {static_cast<float>(index % 7) - 3, 0.3f, along}, 0.75f, 9, false);
            sphere("Ball", {static_cast<float>(index % 5) - 2, 0.3f, along + 3}, 0.4f, 10, false);
        }
        sphere("Body", {0, 0.9f, 6}, 0.5f, 0, false);
        for (float height : {0.07f, 0.45f, 1.15f, 1.65f}) {
            sphere("Zone", {0, height, 6}, 0.2f, 0, true);
        }
        GameObject& shark = scene.createObject("Shark");
        PlayerArea& area = shark.addComponent<PlayerArea>();
        area.viewRadius = 9;
        area.viewAngle = 80;
        area.targetMask = 1;
        area.obstacleMask = 1 << 9;
        engine.runtime.runFrame(1.0f / 30);  // colliders placed, the finder started
        return area;
    }
};

// One scan with the rider in view: a sphere overlap, then one ray per collider in the cone.
void viewConeScanRiderInView(benchmark::State& state) {
    CourseStretch course;
    PlayerArea& area = course.eyes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        area.FindVisibleTargets();
        benchmark::DoNotOptimize(area.visibleTargets.data());
    }
    state.counters["seen"] = static_cast<double>(area.visibleTargets.size());
}
BENCHMARK(viewConeScanRiderInView)->Arg(20)->Arg(80);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
