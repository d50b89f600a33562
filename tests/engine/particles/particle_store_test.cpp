#include "engine/particles/particle_store.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/particles/particle_bits.h"

namespace wakeline::testing {
namespace {

// A run of steps as a particle system makes them: age, note the step's motion, then emit.
struct StoreRun {
    const char* name;
    int steps;
    int addedPerStep;
    int addUntilStep;  // no more particles from this step on
    float lifetimeSeconds;
    int shortLivedEvery;  // every n-th particle added lives shortLifetimeSeconds (0: none)
    float shortLifetimeSeconds;
    int clearAtStep;  // -1: never
    std::vector<int> readAtSteps;
};

float stepSeconds(int step) {
    return 0.02f + 0.001f * static_cast<float>(step % 3);
}

// A moving centre (so that the turn about it rounds as it would in the world), gravity, a
// linear velocity, and an orbit on two steps of three.
ParticleMotion motionOf(int step) {
    const float seconds = stepSeconds(step);
    const auto at = static_cast<float>(step);
    ParticleMotion motion{seconds,
                          Vector3{0, -9.81f, 0.3f} * seconds,
                          {0.5f, 0, 0.1f * static_cast<float>(step % 2)},
                          {10 + at * 0.37f, 2, -5 + at * 0.11f},
                          Quaternion::identity()};
    if (step % 3 != 0) {
        motion.orbit =
            Quaternion::angleAxis(3 + at * 0.1f, {0.2f, 1, static_cast<float>(step % 5)});
    }
    return motion;
}

Particle particleNumber(int number, const StoreRun& run) {
    const auto at = static_cast<float>(number);
    Particle particle;
    particle.position = {at * 0.1f, 1 + at * 0.01f, -at * 0.2f};
    particle.velocity = {1, 2 - at * 0.01f, 0.5f};
    particle.color = {0.1f * static_cast<float>(number % 10), 0.5f, 1, 0.8f};
    particle.size = at;
    const bool shortLived = run.shortLivedEvery > 0 && number % run.shortLivedEvery == 0;
    particle.lifetimeSeconds = shortLived ? run.shortLifetimeSeconds : run.lifetimeSeconds;
    return particle;
}

// Plays the run on two stores: one read after every step, so that each motion is applied at
// once, and one read only at the run's read steps, so that motions pile up. Owed motion must
// give the same bits as motion applied every step, whatever happens in between.
TEST(ParticleStoreTest, MotionAppliedLateGivesTheBitsOfMotionAppliedEveryStep) {
    const StoreRun runs[] = {
        {"the oldest die first", 120, 2, 120, 0.5f, 0, 0, -1, {}},
        {"short-lived ones die among the living", 90, 3, 90, 1, 3, 0.1f, -1, {40}},
        {"more steps than the notes kept", 600, 1, 10, 100, 0, 0, -1, {}},
        {"the block fills, shifts and grows", 60, 40, 60, 0.3f, 7, 0.05f, -1, {25}},
        {"cleared midway", 60, 5, 60, 1, 0, 0, 30, {20}},
    };
    for (const StoreRun& run : runs) {
        ParticleStore everyStep;
        ParticleStore late;
        int added = 0;
        for (int step = 0; step < run.steps; ++step) {
            for (ParticleStore* store : {&everyStep, &late}) {
                if (step == run.clearAtStep) {
                    store->clear();
                }
                store->age(stepSeconds(step));
                store->owe(motionOf(step));
            }
            for (int index = 0; step < run.addUntilStep && index < run.addedPerStep; ++index) {
                everyStep.add(particleNumber(added, run));
                late.add(particleNumber(added, run));
                ++added;
            }
            const std::vector<std::uint32_t> expected = bitsOf(everyStep.particles());
            for (int readAt : run.readAtSteps) {
                if (readAt == step) {
                    ASSERT_EQ(bitsOf(late.particles()), expected) << run.name << ", step " << step;
                }
            }
            ASSERT_EQ(late.size(), everyStep.size()) << run.name << ", step " << step;
        }
        ASSERT_GT(late.size(), 0u) << run.name << ": the run ends with particles to compare";
        EXPECT_EQ(bitsOf(late.particles()), bitsOf(everyStep.particles())) << run.name;
    }
}

}  // namespace
}  // namespace wakeline::testing
