// Costs of the engine core: per-frame hook calls, handle look-ups, template copies, building
// and tearing down a scene of copies, and loading the demo scene.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/demo_behaviours.h"
#include "app/game_modules.h"
#include "bench/common/build_and_tear_down.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/reflect/instantiate.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {
namespace {

// The smallest behaviour with real per-frame work, so the loop is not optimised away.
class Counter : public Behaviour {
  public:
    int frames = 0;
    void update() override { ++frames; }
    static void reflect(TypeBuilder<Counter>& type) { type.field("frames", &Counter::frames); }
};

std::filesystem::path contentRoot() {
    return std::filesystem::path(WAKELINE_SOURCE_DIR) / "content";
}

// 10,000 behaviours on 1,000 objects: the cost of one update call, the frame's fixed work
// spread over them.
void BM_FrameLoopPerHookCall(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Bench");
    for (int object = 0; object < 1000; ++object) {
        GameObject& holder = scene.createObject("Object " + std::to_string(object));
        for (int behaviour = 0; behaviour < 10; ++behaviour) {
            holder.addComponent<Counter>();
        }
    }
    runtime.runFrame(1.0f / 60.0f);  // start hooks
    std::size_t calls = 0;
    for (auto _ : state) {
        runtime.runFrame(1.0f / 60.0f);
        calls += runtime.updateCallsLastFrame();
    }
    state.counters["calls/frame"] = static_cast<double>(runtime.updateCallsLastFrame());
    state.counters["per call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoopPerHookCall)->Unit(benchmark::kMicrosecond);

// One frame over 1,000 objects of 10 behaviours each, nine in ten of the objects inactive (like
// the screens of an interface that are not shown): what the hidden ones still cost.
void BM_FrameLoopMostlyInactive(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Bench");
    std::vector<GameObject*> hidden;
    for (int object = 0; object < 1000; ++object) {
        GameObject& holder = scene.createObject("Object " + std::to_string(object));
        for (int behaviour = 0; behaviour < 10; ++behaviour) {
            holder.addComponent<Counter>();
        }
        if (object % 10 != 0) {
            hidden.push_back(&holder);
        }
    }
    runtime.runFrame(1.0f / 60.0f);  // start hooks
    for (GameObject* object : hidden) {
        object->setActive(false);
    }
    for (auto _ : state) {
        runtime.runFrame(1.0f / 60.0f);
    }
    state.counters["calls/frame"] = static_cast<double>(runtime.updateCallsLastFrame());
}
BENCHMARK(BM_FrameLoopMostlyInactive)->Unit(benchmark::kMicrosecond);

void BM_HandleResolution(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Bench");
    std::vector<Handle<GameObject>> handles;
    for (int object = 0; object < 1000; ++object) {
        handles.emplace_back(&scene.createObject("Object"));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(handles[next].get());
        next = (next + 1) % handles.size();
    }
}
BENCHMARK(BM_HandleResolution);

// A reference to another object and nothing else to do, as most level objects are.
class Pointer : public Component {
  public:
    Handle<GameObject> Target;
    static void reflect(TypeBuilder<Pointer>& type) { type.field("Target", &Pointer::Target); }
};

// A 50-object template (a root with 7 branches of 7) in the template store: a Counter on the
// root and each branch, a Leaf on each leaf pointing at its branch.
template <class Leaf>
GameObject& fiftyObjectTemplate(Runtime& runtime) {
    Scene& templates = runtime.scenes().templateScene();
    GameObject& root = templates.createObject("Root", nullptr, false);
    for (int branch = 0; branch < 7; ++branch) {
        GameObject& child = templates.createObject("Branch", &root.transform());
        child.addComponent<Counter>();
        for (int leaf = 0; leaf < 6; ++leaf) {
            GameObject& grandchild = templates.createObject("Leaf", &child.transform());
            grandchild.addComponent<Leaf>().Target = Handle<GameObject>(&child);
        }
    }
    root.addComponent<Counter>();
    return root;
}

// The template, with blinkers on its leaves, copied into the scene and destroyed again.
void BM_TemplateCopy50Objects(benchmark::State& state) {
    EngineContext context(contentRoot());
    context.registry.add<Counter>("Counter");
    registerDemoBehaviours(context.registry);
    Scene& scene = context.runtime.scenes().loadEmpty("Bench");
    GameObject& root = fiftyObjectTemplate<DemoBlinker>(context.runtime);
    for (auto _ : state) {
        GameObject& copy = instantiate(root);
        context.runtime.destroyImmediate(copy);
    }
    (void)scene;
}
BENCHMARK(BM_TemplateCopy50Objects)->Unit(benchmark::kMicrosecond);

// A scene of N objects made as a level load makes them (copies of a template), one copy in
// activeEvery activated and the rest left as the layouts a level does not play, woken by a
// frame, then left for an empty scene: building and tearing down should both grow in step with
// N.
void copiedSceneBuildAndTearDown(benchmark::State& state, std::int64_t activeEvery) {
    EngineContext context(contentRoot());
    context.registry.add<Counter>("Counter");
    context.registry.add<Pointer>("Pointer");
    GameObject& root = fiftyObjectTemplate<Pointer>(context.runtime);
    const auto copies = state.range(0) / 50;
    timeBuildAndTearDown(state, context.runtime, 1.0f / 60.0f, [&](Scene& scene) {
        for (std::int64_t copy = 0; copy < copies; ++copy) {
            copyObject(root, scene, nullptr, context.registry).setActive(copy % activeEvery == 0);
        }
    });
}

void BM_CopiedSceneBuildAndTearDown(benchmark::State& state) {
    copiedSceneBuildAndTearDown(state, 1);
}
BENCHMARK(BM_CopiedSceneBuildAndTearDown)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Nine copies in ten inactive: what the never-woken objects still cost.
void BM_MostlyInactiveSceneBuildAndTearDown(benchmark::State& state) {
    copiedSceneBuildAndTearDown(state, 10);
}
BENCHMARK(BM_MostlyInactiveSceneBuildAndTearDown)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A component looked up by type on an object of six, as behaviours do every frame: the type
// test of each component it passes.
void BM_ComponentLookUp(benchmark::State& state) {
    Runtime runtime;
    GameObject& object = runtime.scenes().loadEmpty("Bench").createObject("Object");
    object.addComponent<Pointer>();
    object.addComponent<DemoBlinker>();
    object.addComponent<Pointer>();
    object.addComponent<DemoBlinker>();
    object.addComponent<Counter>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.getComponent<Counter>());
    }
}
BENCHMARK(BM_ComponentLookUp);

void BM_LoadDemoScene(benchmark::State& state) {
    EngineContext context(contentRoot());
    registerGameModules(context);
    context.useBuildList();
    int demo = context.runtime.scenes().buildIndexOf("Demo");
    for (auto _ : state) {
        if (!context.runtime.scenes().loadNow(demo)) {
            state.SkipWithError("the demo scene did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadDemoScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
