#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_updater.h"
#include "engine/particles/particles_module.h"

namespace wakeline {
namespace {

constexpr float frameSeconds = 1.0f / 60.0f;

// One frame of the particle updater over `systems` effects in world space, each held at about
// 200 live particles (rate 200 per second, lifetime 1 s) with gravity, turning orbitalY degrees
// per second, so emission, ageing, removal and motion are all measured. Drawn, every system's
// particles are also read each frame, as the window's renderer reads them.
void stepEffects(benchmark::State& state, float orbitalY, bool drawn) {
    const int systems = static_cast<int>(state.range(0));
    EngineContext engine(std::filesystem::temp_directory_path());
    registerParticlesModule(engine);
    Scene& scene = engine.runtime.scenes().loadEmpty("Benchmark");
    std::vector<const ParticleSystem*> effects;
    for (int index = 0; index < systems; ++index) {
        ParticleSystem& effect = scene.createObject("Spray").addComponent<ParticleSystem>();
        effect.main.startLifetimeSeconds = 1;
        effect.main.gravityModifier = 1;
        effect.main.simulationSpace = ParticleSimulationSpace::world;
        effect.emission.rateOverTime = 200;
        effect.velocityOverLifetime.enabled = true;
        effect.velocityOverLifetime.orbitalY = orbitalY;
        effects.push_back(&effect);
    }
    ParticleSystemUpdater& updater = *engine.runtime.system<ParticleSystemUpdater>();
    const auto frame = [&] {
        updater.afterUpdate(frameSeconds, frameSeconds);
        if (drawn) {
            for (const ParticleSystem* effect : effects) {
                benchmark::DoNotOptimize(effect->particles().data());
            }
        }
    };
    for (int warmUp = 0; warmUp < 90; ++warmUp) {
        frame();
    }
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(updater.particleCount());
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(updater.particleCount()));
}

// The spray of a busy moment: its particles orbit.
void stepSprayEffects(benchmark::State& state) {
    stepEffects(state, 90, false);
}

// The wakes and splashes of a course: most effects move their particles without turning them.
void stepWakeEffects(benchmark::State& state) {
    stepEffects(state, 0, false);
}

void stepDrawnSprayEffects(benchmark::State& state) {
    stepEffects(state, 90, true);
}

void stepDrawnWakeEffects(benchmark::State& state) {
    stepEffects(state, 0, true);
}
BENCHMARK(stepSprayEffects)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(stepWakeEffects)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(stepDrawnSprayEffects)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(stepDrawnWakeEffects)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
