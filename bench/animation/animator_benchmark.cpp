/*
 * Measures the animation system and the cost of setting animator parameters, using a graph built
 * in memory as JSON. The clip and graph helpers feed riderLikeGraph, whose result all animators of
 * a benchmark share. The first benchmark gives each rider limbs and an event receiver and runs the
 * system's update; the second only sets parameters and never runs it. Setup stays outside the
 * timed loops.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_module.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/content/engine_context.h"
#include "engine/core/transform.h"

namespace wakeline {
namespace {

using nlohmann::json;

constexpr int animatorCount = 100;
constexpr float frameSeconds = 1.0f / 60.0f;
// Paths from the animated object down. The clips use them as track targets, so the objects created
// in the first benchmark must keep the same names and nesting.
const char* const limbs[] = {"Body", "Body/ArmL", "Body/ArmR", "Body/Head"};

// Counts the clip events, so that their calls are part of what is measured.
class EventCounter : public Behaviour {
  public:
    int calls = 0;
    void Step() { ++calls; }
    // The name given here has to equal the "operation" written in limbClip's events.
    static void reflect(TypeBuilder<EventCounter>& type) {
        type.operation("Step", &EventCounter::Step);
    }
};

// A clip turning and moving every limb through three keys, with an event every quarter.
json limbClip(const std::string& name, float lengthSeconds, float degrees) {
    json tracks = json::array();
    for (const char* limb : limbs) {
        for (const char* property : {"localRotation", "localPosition"}) {
            // The std::string makes this a comparison of text; two const char* would compare
            // addresses. The middle key is a rotation by degrees or a small move of 0.1, and the
            // outer keys are zero, so the loop closes without a jump.
            json middle =
                property == std::string("localRotation") ? json{degrees, 0, 10} : json{0, 0.1, 0};
            // Four limbs with two properties give 8 tracks of three keys per clip.
            tracks.push_back({{"target", limb},
                              {"property", property},
                              {"keys",
                               {{{"time", 0}, {"value", {0, 0, 0}}},
                                {{"time", lengthSeconds / 2}, {"value", middle}},
                                {{"time", lengthSeconds}, {"value", {0, 0, 0}}}}}});
        }
    }
    json events = json::array();
    for (int quarter = 0; quarter < 4; ++quarter) {
        // For a clip of 1.6 seconds the events fall at 0, 0.4, 0.8 and 1.2. There is none at the
        // end, where the loop starts again at 0.
        events.push_back({{"time", lengthSeconds * quarter / 4}, {"operation", "Step"}});
    }
    return {{"name", name},
            {"lengthSeconds", lengthSeconds},
            {"loop", true},
            {"tracks", tracks},
            {"events", events}};
}

// The clip path is derived from the state's name, so it must match a key that riderLikeGraph puts
// in its clips map.
json state(const std::string& name, const json& transitions = json::array()) {
    return {{"name", name}, {"clip", "animation/" + name + ".json"}, {"transitions", transitions}};
}

// A transition condition that compares a parameter with a number. The trigger's "set" test takes
// no value and is written out in the graph instead.
json on(const char* parameter, const char* test, float value) {
    return {{"parameter", parameter}, {"test", test}, {"value", value}};
}

// Three layers like the rider's: riding and flipping with crossfades on layer 0, leaning by
// "Speed" on layer 1, boost on layer 2.
std::shared_ptr<const AnimationGraph> riderLikeGraph() {
    std::map<std::string, json> clips;
    for (auto [name, length, degrees] :
         {std::tuple{"Riding", 1.6f, 20.0f}, std::tuple{"Flip", 0.8f, 180.0f},
          std::tuple{"LeanLeft", 1.0f, -30.0f}, std::tuple{"LeanRight", 1.0f, 30.0f},
          std::tuple{"Boost", 0.5f, 10.0f}}) {
        clips["animation/" + std::string(name) + ".json"] = limbClip(name, length, degrees);
    }
    // The lean conditions meet at 0.5, between the 0.25 and 0.75 the benchmark sets, so each swap
    // of "Speed" asks for the other lean state. Flip returns to Riding by exit time alone and
    // needs no parameter.
    json graph = {
        {"parameters",
         {{{"name", "Speed"}, {"kind", "float"}}, {{"name", "IsFlipping"}, {"kind", "trigger"}}}},
        {"layers",
         {{{"name", "Base"},
           {"states",
            {state("Riding", {{{"to", "Flip"},
                               {"crossfadeSeconds", 0.1},
                               {"conditions", {{{"parameter", "IsFlipping"}, {"test", "set"}}}}}}),
             state("Flip", {{{"to", "Riding"}, {"exitTime", 1}, {"crossfadeSeconds", 0.2}}})}}},
          {{"name", "Lean"},
           {"weight", 0.5},
           {"states",
            {state("LeanLeft", {{{"to", "LeanRight"},
                                 {"crossfadeSeconds", 0.25},
                                 {"conditions", {on("Speed", "greater", 0.5f)}}}}),
             state("LeanRight", {{{"to", "LeanLeft"},
                                  {"crossfadeSeconds", 0.25},
                                  {"conditions", {on("Speed", "less", 0.5f)}}}})}}},
          {{"name", "Boost"}, {"weight", 0.3}, {"states", {state("Boost")}}}}}};
    // Serves clips from the map in place of files. It holds the local map by reference, so it must
    // not be called after this function returns; a path missing from the map throws from at().
    AnimationGraph::ClipLoader loadClip = [&clips](const std::string& path) {
        return std::make_shared<const AnimationClip>(AnimationClip::fromJson(clips.at(path), path));
    };
    return std::make_shared<const AnimationGraph>(
        AnimationGraph::fromJson(graph, "benchmark graph", loadClip));
}

// One frame of the animation system over 100 riders with their limbs: parameters that flip
// between the lean states every half second and a flip every second, so crossfades, exit-time
// transitions, poses of three layers and clip events are all in the measurement.
void updateHundredAnimatorsOfThreeLayers(benchmark::State& benchmarkState) {
    // The engine needs a content root, but the clips come from memory, so any existing folder will
    // do.
    EngineContext engine(std::filesystem::temp_directory_path());
    registerAnimationModule(engine);
    engine.registry.add<EventCounter>("EventCounter");
    std::shared_ptr<const AnimationGraph> graph = riderLikeGraph();
    Scene& scene = engine.runtime.scenes().loadEmpty("Benchmark");
    std::vector<Animator*> animators;
    for (int index = 0; index < animatorCount; ++index) {
        GameObject& rider = scene.createObject("Rider");
        // Body hangs under the rider and the other limbs under Body, which gives paths such as
        // "Body/ArmL".
        GameObject& body = scene.createObject("Body", &rider.transform());
        for (const char* limb : {"ArmL", "ArmR", "Head"}) {
            scene.createObject(limb, &body.transform());
        }
        rider.addComponent<EventCounter>();
        Animator& animator = rider.addComponent<Animator>();
        animator.controller = graph;
        animators.push_back(&animator);
    }
    // The system is called directly, so the time covers the parameter changes and its afterUpdate,
    // without the rest of a runtime frame.
    AnimationSystem& system = *engine.runtime.system<AnimationSystem>();
    int frame = 0;
    for (auto _ : benchmarkState) {
        ++frame;
        for (std::size_t index = 0; index < animators.size(); ++index) {
            // Neighbouring riders get opposite values and swap every 30 frames: rider 0 has 0.25
            // up to frame 29 and 0.75 from frame 30. Half the riders are thus on each side of the
            // threshold at any time.
            animators[index]->setFloat("Speed", (frame / 30 + index) % 2 == 0 ? 0.25f : 0.75f);
            // The index shifts each rider's flip: rider 0 is triggered at frame 60, rider 1 at
            // frame 59. With 100 riders over 60 frames, one or two start in each frame rather than
            // all at once.
            if ((frame + index) % 60 == 0) {
                animators[index]->setTrigger("IsFlipping");
            }
        }
        system.afterUpdate(frameSeconds, frameSeconds);
        // Makes the compiler treat memory as read and changed here, so it cannot drop the writes
        // being measured.
        benchmark::ClobberMemory();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * animatorCount);
    // The rate divides by the elapsed seconds and the inversion turns that over, leaving time per
    // iteration as a percentage of a frame. At 1 ms per iteration this is 0.001 * 100 / (1/60), or
    // 6 percent.
    benchmarkState.counters["frame_percent_at_60Hz"] =
        benchmark::Counter(static_cast<double>(benchmarkState.iterations()) * frameSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(updateHundredAnimatorsOfThreeLayers)->Unit(benchmark::kMicrosecond);

// What behaviours pay to set a parameter every frame: two floats on each of 100 animators of the
// rider-like graph, by name (argument 0) or through a kept AnimatorParameter (argument 1). Values
// alternate, so each set changes the parameter.
void setTwoParametersOnHundredAnimators(benchmark::State& benchmarkState) {
    const bool kept = benchmarkState.range(0) == 1;
    EngineContext engine(std::filesystem::temp_directory_path());
    registerAnimationModule(engine);
    std::shared_ptr<const AnimationGraph> graph = riderLikeGraph();
    Scene& scene = engine.runtime.scenes().loadEmpty("Benchmark");
    std::vector<Animator*> animators;
    for (int index = 0; index < animatorCount; ++index) {
        // No limbs or event receiver are needed, as the animation system is not run in this
        // benchmark.
        Animator& animator = scene.createObject("Rider").addComponent<Animator>();
        animator.controller = graph;
        animators.push_back(&animator);
    }
    // Made once, outside the timed loop, and used for all the animators, which share one graph.
    AnimatorParameter speed("Speed");
    int frame = 0;
    for (auto _ : benchmarkState) {
        ++frame;
        const float value = frame % 2 == 0 ? 0.25f : 0.75f;
        for (Animator* animator : animators) {
            if (kept) {
                animator->setFloat(speed, value);
                animator->setFloat(speed, 1 - value);
            } else {
                animator->setFloat("Speed", value);
                animator->setFloat("Speed", 1 - value);
            }
        }
        benchmark::ClobberMemory();
    }
    // Each iteration makes two sets on each of 100 animators, so it counts as 200 items and the
    // rate reads as sets per second.
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * animatorCount * 2);
}
BENCHMARK(setTwoParametersOnHundredAnimators)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
