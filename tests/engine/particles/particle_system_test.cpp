/*
 * Runs particle systems inside the real engine: a test describes one as JSON, the fixture writes
 * and loads it as a scene, frames are run, and the component is read back. Emission, motion and
 * deaths happen in the runtime's frames, while emit adds particles at once. The runtime and its
 * random generator live on across scene loads within a test, so tests that compare runs reseed
 * first. Every load makes a new component, which is why loops fetch the reference again each time
 * round.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/math/math_functions.h"
#include "engine/math/random.h"
#include "engine/particles/particle_system_updater.h"
#include "engine/particles/particles_module.h"
#include "tests/engine/content/content_fixture.h"
#include "tests/engine/particles/particle_bits.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

// Frames of 1/8 s, so that emission times and lifetimes fall on frame boundaries exactly.
constexpr float frameSeconds = 0.125f;

// The tolerance leaves room for the rounding that builds up over several frames of small steps.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Registers the particle module before any scene is loaded, so that the loader knows the component
// type named in the JSON.
class ParticleSystemTest : public ContentFixture {
  protected:
    ParticleSystemTest() { registerParticlesModule(engine); }

    // One object "Effect" at position with a particle system of the given fields.
    ParticleSystem& loadEffect(const json& fields, json position = {0, 0, 0}) {
        // The brace depth matters to the JSON library: a list made up only of pairs that start
        // with a string becomes an object, anything else an array. The extra level here makes
        // "objects" and "components" arrays of one object each.
        json scene = {{"objects",
                       {{{"name", "Effect"},
                         {"position", position},
                         {"components", {{{"type", "ParticleSystem"}, {"fields", fields}}}}}}}};
        write("scenes/effect.json", scene.dump());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(loadScene("scenes/effect.json")) << lastError();
        return *find("Effect")->getComponent<ParticleSystem>();
    }

    void runFrames(int count, float seconds = frameSeconds) {
        for (int frame = 0; frame < count; ++frame) {
            engine.runtime.runFrame(seconds);
        }
    }

    // Particles that only move as the test says: emitted by hand at the origin, standing still,
    // unless main says otherwise.
    static json stillParticles(json main = json::object()) {
        // emplace adds a key only if it is absent, so what the caller put in main wins over these
        // defaults: a test that passes startSpeed 3 keeps it.
        main.emplace("startSpeed", 0);
        main.emplace("playOnAwake", false);
        main.emplace("startLifetimeSeconds", 100);
        // A test that assigns fields["shape"] replaces this whole object, including the enabled
        // flag, and so gets the shape back.
        return {
            {"main", main}, {"emission", {{"enabled", false}}}, {"shape", {{"enabled", false}}}};
    }
};

TEST_F(ParticleSystemTest, TheRateFillsUpToRateTimesLifetimeAndHoldsThere) {
    ParticleSystem& effect =
        loadEffect({{"main", {{"startLifetimeSeconds", 1}}}, {"emission", {{"rateOverTime", 8}}}});
    EXPECT_TRUE(effect.isPlaying()) << "play on awake";
    std::vector<int> counts;
    for (int frame = 0; frame < 12; ++frame) {
        engine.runtime.runFrame(frameSeconds);
        counts.push_back(effect.particleCount());
    }
    // 8 per second over 1/8 s is one particle a frame. The one from frame 1 reaches its lifetime
    // of 1 s in frame 9, just as a new one is added, so the count holds at 8.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8}));
    EXPECT_EQ(engine.runtime.system<ParticleSystemUpdater>()->particleCount(), 8u);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesEveryPassAlsoAcrossALongFrame) {
    // One pass gives 5 + 3 * 2 = 11 particles: five at 0 s, then two each at 0.5, 0.625 and 0.75
    // s. The long lifetime keeps deaths out of the counts.
    ParticleSystem& effect = loadEffect(
        {{"main",
          {{"durationSeconds", 1}, {"startLifetimeSeconds", 100}, {"useUnscaledTime", true}}},
         {"emission",
          {{"rateOverTime", 0},
           {"bursts",
            {{{"timeSeconds", 0}, {"count", 5}},
             {{"timeSeconds", 0.5}, {"count", 2}, {"cycles", 3}, {"intervalSeconds", 0.125}}}}}}});
    std::vector<int> counts;
    for (int frame = 0; frame < 8; ++frame) {
        engine.runtime.runFrame(frameSeconds);
        counts.push_back(effect.particleCount());
    }
    // A frame includes its start time but not its end: frame 4 ends at 0.5 s and still shows 5,
    // and frame 5 fires the burst.
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 5, 5, 7, 9, 11, 11}));
    engine.runtime.runFrame(2.0f);  // two more passes in one frame of real time
    EXPECT_EQ(effect.particleCount(), 11 + 2 * 11);
}

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopStopsEmittingAndPlaysUntilItsLastParticleDies) {
    ParticleSystem& effect = loadEffect(
        {{"main", {{"durationSeconds", 0.5}, {"looping", false}, {"startLifetimeSeconds", 0.5}}},
         {"emission", {{"rateOverTime", 8}}}});
    // Four frames are exactly the duration of 0.5 s. The pass is over, but the oldest particle has
    // lived only three frames.
    runFrames(4);
    EXPECT_EQ(effect.particleCount(), 4);
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_TRUE(effect.isPlaying());
    // Each particle lives four frames, so those of frames 1 to 3 die here and the one from frame 4
    // remains. It alone keeps isPlaying true.
    runFrames(3);
    EXPECT_EQ(effect.particleCount(), 1);
    EXPECT_TRUE(effect.isPlaying());
    runFrames(1);
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isPlaying());

    effect.play();
    runFrames(1);
    EXPECT_EQ(effect.particleCount(), 1) << "play starts a new pass";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearRemovesTheParticles) {
    ParticleSystem& effect = loadEffect({{"emission", {{"rateOverTime", 8}}}});
    runFrames(4);
    effect.stop();
    // An explicit stop ends playing at once, unlike a pass that runs out, which plays on until its
    // particles are gone. isAlive is what still reports live particles.
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.isAlive());
    runFrames(4);
    EXPECT_EQ(effect.particleCount(), 4) << "the live ones play out";
    effect.clear();
    EXPECT_FALSE(effect.isAlive());
    effect.emit(3);
    EXPECT_EQ(effect.particleCount(), 3) << "emit works while stopped";
    // The argument makes stop remove the live particles too.
    effect.stop(true);
    EXPECT_EQ(effect.particleCount(), 0);
}

TEST_F(ParticleSystemTest, TheOrbitalMultiplierScalesTheTurnAboutTheSystemsAxis) {
    struct Case {
        float multiplier;
        float degrees;  // after one second
    };
    for (Case test : {Case{0, 0}, Case{1, 90}, Case{2, 180}, Case{-2, -180}, Case{0.5f, 45}}) {
        json fields = stillParticles();
        // A cone with no opening and a radius of 2 starts the particle away from the axis; at the
        // origin a turn would not move it.
        fields["shape"] = {{"kind", 0}, {"angleDegrees", 0}, {"radius", 2}};
        fields["velocityOverLifetime"] = {
            {"enabled", true}, {"orbitalY", 90}, {"orbitalYMultiplier", 1}};
        ParticleSystem& effect = loadEffect(fields, {5, 0, 0});
        // Set on the live component after loading, so the test also shows that the value is read
        // while the system runs.
        effect.velocityOverLifetime.orbitalYMultiplier = test.multiplier;
        effect.emit(1);
        const Vector3 start = effect.particles()[0].position;
        runFrames(8);
        // The turn is about the simulation's origin, not about (5, 0, 0), since these particles
        // are held in the system's own space.
        expectNear(effect.particles()[0].position,
                   Quaternion::angleAxis(test.degrees, Vector3::up()) * start,
                   "multiplier " + std::to_string(test.multiplier));
    }
}

TEST_F(ParticleSystemTest, InWorldSpaceTheOrbitCirclesTheSystemAlongItsOwnAxes) {
    json fields = stillParticles({{"simulationSpace", 1}});
    fields["shape"] = {{"kind", 0}, {"angleDegrees", 0}, {"radius", 2}};
    fields["velocityOverLifetime"] = {{"enabled", true}, {"orbitalZ", 90}};
    ParticleSystem& effect = loadEffect(fields, {5, 0, 0});
    // Turned so that the object's own z differs from the world's z; an orbit about the world axis
    // would then end elsewhere.
    find("Effect")->transform().setRotation(Quaternion::fromEuler(90, 0, 0));  // +z turns to -y
    effect.emit(1);
    const Vector3 centre{5, 0, 0};
    const Vector3 start = effect.particles()[0].position;
    runFrames(8);
    const Vector3 axis = find("Effect")->transform().forward();
    // World-space positions include the object's place, so the centre is taken off before the turn
    // and added back after it.
    expectNear(effect.particles()[0].position,
               centre + Quaternion::angleAxis(90, axis) * (start - centre), "about the turned z");
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectAndWorldParticlesStay) {
    for (int space : {0, 1}) {
        ParticleSystem& effect =
            loadEffect(stillParticles({{"simulationSpace", space}}), {2, 0, 0});
        effect.emit(1);
        // Moved after the emission, which is what separates the two spaces.
        find("Effect")->transform().setPosition({5, 0, 0});
        runFrames(1);
        // Brings both kinds into world space for comparison: the local particle, still at its
        // object's origin, comes out at (5, 0, 0), and the world one stays at (2, 0, 0), where it
        // was emitted.
        Vector3 world = effect.simulationToWorld().multiplyPoint(effect.particles()[0].position);
        expectNear(world, space == 0 ? Vector3{5, 0, 0} : Vector3{2, 0, 0},
                   space == 0 ? "local" : "world");
    }
}

TEST_F(ParticleSystemTest, StartValuesGravityAndLinearVelocityMoveEachParticle) {
    json fields = stillParticles({{"simulationSpace", 1},
                                  {"gravityModifier", 1},
                                  {"startSize", 0.5},
                                  {"startColor", {1, 0, 0, 1}}});
    // Given along the object's own axes: 2 along z becomes 2 along world x after the turn below,
    // hence x = 2 after one second.
    fields["velocityOverLifetime"] = {{"enabled", true}, {"linear", {0, 0, 2}}};
    ParticleSystem& effect = loadEffect(fields);
    find("Effect")->transform().setRotation(Quaternion::fromEuler(0, 90, 0));  // +z turns to +x
    effect.emit(1);
    runFrames(8);
    const Particle& particle = effect.particles()[0];
    EXPECT_FLOAT_EQ(particle.size, 0.5f);
    EXPECT_EQ(particle.color, Color::red());
    EXPECT_FLOAT_EQ(particle.ageSeconds, 1);
    // The linear velocity moves the particle but is not stored in its velocity, which holds only
    // what gravity has added.
    expectNear(particle.velocity, {0, -9.81f, 0}, "gravity for one second");
    // Each step adds the velocity after that step's gravity: 1/64 s² × (1 + 2 + ... + 8) of it.
    expectNear(particle.position, {2, -9.81f * 36 / 64, 0}, "gravity and the turned linear");
}

TEST_F(ParticleSystemTest, ParticlesDyingBeforeAndBetweenLivingOnesLeaveTheOthersMovingInOrder) {
    json fields = stillParticles({{"gravityModifier", 1}});
    ParticleSystem& effect = loadEffect(fields);
    // Lifetimes and sizes in order of emission: short-lived ones lead and sit in the middle.
    const struct {
        float lifetime;
        float size;
    } emitted[] = {{0.25f, 3}, {100, 1}, {0.25f, 3}, {100, 2}};
    // Lifetime and size are taken from main at the moment of each emit, so changing them between
    // calls gives each particle its own values.
    for (const auto& particle : emitted) {
        effect.main.startLifetimeSeconds = particle.lifetime;
        effect.main.startSize = particle.size;
        effect.emit(1);
    }
    // Checked once while all four are alive, so that the deaths happen in a store that is already
    // moving.
    runFrames(1);
    ASSERT_EQ(effect.particleCount(), 4);
    runFrames(3);
    ASSERT_EQ(effect.particleCount(), 2) << "the short-lived ones lived a quarter second";
    // Both kept falling every frame, also in the frames after the gap closed.
    for (const Particle& particle : effect.particles()) {
        EXPECT_FLOAT_EQ(particle.ageSeconds, 0.5f);
        expectNear(particle.velocity, {0, -9.81f / 2, 0}, "gravity for half a second");
        // The per-frame sum again, now over four steps: 1 + 2 + 3 + 4 = 10, in units of 1/64 s².
        expectNear(particle.position, {0, -9.81f * 10 / 64, 0}, "four steps of gravity");
    }
    EXPECT_FLOAT_EQ(effect.particles()[0].size, 1);
    EXPECT_FLOAT_EQ(effect.particles()[1].size, 2) << "the last emitted stays last";
    effect.main.startSize = 4;
    effect.emit(1);
    ASSERT_EQ(effect.particleCount(), 3);
    EXPECT_FLOAT_EQ(effect.particles()[0].size, 1);
    EXPECT_FLOAT_EQ(effect.particles()[2].size, 4) << "a new particle comes after the living";
}

TEST_F(ParticleSystemTest, TheStartDirectionComesFromTheShapeAndSpeed) {
    json fields = stillParticles({{"startSpeed", 3}});
    fields["shape"] = {{"kind", 0}, {"angleDegrees", 30}, {"radius", 1}};
    ParticleSystem& effect = loadEffect(fields);
    // The same system with its cone opened and closed between emissions.
    for (float angle : {30.0f, 0.0f, 60.0f}) {
        effect.shape.angleDegrees = angle;
        effect.clear();
        effect.emit(200);
        float widest = 0;
        for (const Particle& particle : effect.particles()) {
            EXPECT_NEAR(particle.velocity.length(), 3, 1e-4f);
            EXPECT_NEAR(particle.position.z, 0, 1e-6f) << "from the cone's disc";
            EXPECT_LE(std::hypot(particle.position.x, particle.position.y), 1 + 1e-5f);
            // Keeps the largest angle to the cone's axis over all 200 particles.
            widest = std::max(widest, Vector3::angle(Vector3::forward(), particle.velocity));
        }
        EXPECT_LE(widest, angle + 1e-3f);
        // Without a lower bound a cone that fired everything straight ahead would pass. For 60
        // degrees the widest particle has to lie between 54 and 60.
        EXPECT_GE(widest, angle * 0.9f) << "the rim of a cone of " << angle << " degrees";
    }
    effect.clear();
    effect.shape.kind = ParticleShapeKind::sphere;
    effect.emit(200);
    // The radius is still 1 from the cone, and starts may lie anywhere inside the sphere, not only
    // on its surface.
    for (const Particle& particle : effect.particles()) {
        EXPECT_LE(particle.position.length(), 1 + 1e-5f);
        EXPECT_NEAR(particle.velocity.length(), 3, 1e-4f);
    }
}

// One emission draws its particles one after the other, each particle's values in their order,
// and no more: the game's other random draws come after it unchanged.
TEST_F(ParticleSystemTest, AnEmissionDrawsParticleAfterParticle) {
    for (ParticleShapeKind kind : {ParticleShapeKind::cone, ParticleShapeKind::sphere}) {
        SCOPED_TRACE(static_cast<int>(kind));
        json fields = stillParticles({{"startSpeed", 2}});
        fields["shape"] = {{"kind", static_cast<int>(kind)}, {"angleDegrees", 20}, {"radius", 3}};
        ParticleSystem& effect = loadEffect(fields);
        // Seeded after loading and just before emit, so that both generators are at the same place
        // whatever the load may have drawn.
        engine.runtime.random().setSeed(5);
        effect.emit(4);
        Random reference(5);
        ParticleShapeSampler sampler;
        // The launch taken from the shape does not carry the start speed, so it is set by hand to
        // match the value in main.
        const ParticleLaunch launch = [&] {
            ParticleLaunch made = sampler.launchFrom(effect.shape);
            made.startSpeed = 2;
            return made;
        }();
        std::vector<Particle> expected;
        for (int index = 0; index < 4; ++index) {
            ParticleDraw draw;
            // The cone takes two values, an angle round the disc and then a fraction from 0 to 1;
            // the sphere takes one point in the ball. Swapping the order, or drawing all the
            // angles first, would change the particles of a given seed.
            if (kind == ParticleShapeKind::cone) {
                draw.first = reference.range(0.0f, 2 * math::pi);
                draw.second = reference.value01();
            } else {
                const Vector3 point = reference.insideUnitSphere();
                draw = {point.x, point.y, point.z};
            }
            // Starts as a copy of the real particle, so only the position and velocity that launch
            // overwrites are really compared.
            Particle& particle = expected.emplace_back(effect.particles()[index]);
            launch.launch(draw, particle.position, particle.velocity);
        }
        EXPECT_EQ(bitsOf(effect.particles()), bitsOf(expected));
        // One draw too many or too few would leave the two generators at different places, and the
        // next values would differ.
        EXPECT_EQ(engine.runtime.random().nextUint(), reference.nextUint());
    }
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](std::uint64_t seed) {
        // Every run loads the scene again on the same runtime, whose generator would otherwise go
        // on from where the last run left it.
        engine.runtime.random().setSeed(seed);
        ParticleSystem& effect = loadEffect(
            {{"emission", {{"rateOverTime", 40}}}, {"shape", {{"kind", 1}, {"radius", 2}}}});
        runFrames(10);
        std::vector<float> values;
        for (const Particle& particle : effect.particles()) {
            values.insert(values.end(), {particle.position.x, particle.position.y,
                                         particle.position.z, particle.velocity.x});
        }
        return values;
    };
    const std::vector<float> first = run(7);
    // 40 per second over 10 frames of 1/8 s is 50 particles, four values each, none of them dead
    // yet.
    EXPECT_EQ(first.size(), 4u * 50);
    EXPECT_EQ(run(7), first);
    // Shows that the seed really reaches the particles; without it, a system that ignored the
    // generator would pass.
    EXPECT_NE(run(8), first);
}

// Starts are worked out from their draws only when the particles are read: an effect read
// after every frame and one read only at the end (or midway) must hold the same bits, whatever
// the shape, the space, the system's motion, deaths out of order and long lives do in between.
TEST_F(ParticleSystemTest, StartsLaunchedLateGiveTheBitsOfStartsLaunchedAtOnce) {
    struct Case {
        const char* name;
        int kind;
        int space;
        float lifetimeSeconds;
        float shortLifetimeSeconds;  // every third frame's particles live this long
        int frames;
        int readAtFrame;  // the late reader also reads here (-1: only at the end)
    };
    // In the third case particles of 0.25 s die among ones of 2 s, so gaps open in the middle of
    // the store. In the last nothing dies, and motion piles up over 300 frames without a read.
    const Case cases[] = {
        {"cone, local", 0, 0, 1, 1, 40, -1},
        {"cone, world, moving and turning", 0, 1, 1, 1, 40, 17},
        {"sphere, world, short lives among long", 1, 1, 2, 0.25f, 60, 30},
        {"sphere, local, more frames than the notes kept", 1, 0, 100, 100, 300, -1},
    };
    for (const Case& test : cases) {
        const auto run = [&](bool readEveryFrame) {
            // The two runs must draw the same numbers, or they would differ for reasons that have
            // nothing to do with when they read.
            engine.runtime.random().setSeed(11);
            json fields = {{"main",
                            {{"simulationSpace", test.space},
                             {"gravityModifier", 0.5},
                             {"startSpeed", 3},
                             {"maxParticles", 10000}}},
                           {"emission", {{"rateOverTime", 24}}},
                           {"shape", {{"kind", test.kind}, {"angleDegrees", 20}, {"radius", 1.5}}},
                           {"velocityOverLifetime", {{"enabled", true}, {"orbitalY", 45}}}};
            // 24 per second is three particles a frame, at most 900 over 300 frames, so the raised
            // maximum never cuts in.
            ParticleSystem& effect = loadEffect(fields, {1, 2, 3});
            Transform& placed = find("Effect")->transform();
            std::vector<std::uint32_t> midway;
            for (int frame = 0; frame < test.frames; ++frame) {
                // Place, rotation, cone angle and lifetime change every frame. A start worked out
                // late has to use the values from its own frame; using the current ones would give
                // other bits.
                const auto at = static_cast<float>(frame);
                placed.setPosition({1 + at * 0.25f, 2, 3 - at * 0.1f});
                placed.setRotation(Quaternion::fromEuler(at * 3, at * 7, 0));
                effect.shape.angleDegrees = 20 + static_cast<float>(frame % 4) * 5;
                effect.main.startLifetimeSeconds =
                    frame % 3 == 0 ? test.shortLifetimeSeconds : test.lifetimeSeconds;
                runFrames(1);
                // Both runs record this frame, so the pair compares the midway state as well as
                // the end. Where no frame is named, midway stays empty in both.
                if (frame == test.readAtFrame) {
                    midway = bitsOf(effect.particles());
                } else if (readEveryFrame) {
                    static_cast<void>(effect.particles());  // launches and moves at once
                }
            }
            return std::pair{midway, bitsOf(effect.particles())};
        };
        const auto atOnce = run(true);
        // Two empty results would be equal and prove nothing.
        ASSERT_FALSE(atOnce.second.empty()) << test.name;
        EXPECT_EQ(run(false), atOnce) << test.name;
    }
}

TEST_F(ParticleSystemTest, ActivationRestartsDeactivationClearsAndMaxParticlesCaps) {
    ParticleSystem& effect =
        loadEffect({{"main", {{"maxParticles", 3}}}, {"emission", {{"rateOverTime", 8}}}});
    // Five frames at one particle each would give 5, but the maximum holds the count at 3.
    runFrames(5);
    EXPECT_EQ(effect.particleCount(), 3);
    find("Effect")->setActive(false);
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isPlaying());
    // Frames run while the object is inactive must leave no trace: time is 0 on activation, and
    // one more frame gives one particle.
    runFrames(2);
    find("Effect")->setActive(true);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_EQ(effect.time(), 0);
    runFrames(1);
    EXPECT_EQ(effect.particleCount(), 1);
}

TEST_F(ParticleSystemTest, TimeScaleZeroHoldsGameTimeSystemsAndNotUnscaledOnes) {
    ParticleSystem& held = loadEffect({{"emission", {{"rateOverTime", 8}}}});
    GameObject& other = engine.runtime.scenes().activeScene()->createObject("Unscaled");
    ParticleSystem& unscaled = other.addComponent<ParticleSystem>();
    // Set before the first frame runs, so the second system never takes a step in game time.
    unscaled.main.useUnscaledTime = true;
    unscaled.emission.rateOverTime = 8;
    // The scale applies to game time only; the seconds passed to runFrame still reach the unscaled
    // system, which emits one particle in each of the four frames.
    engine.runtime.setTimeScale(0);
    runFrames(4);
    EXPECT_EQ(held.particleCount(), 0);
    EXPECT_EQ(held.time(), 0);
    EXPECT_EQ(unscaled.particleCount(), 4);
}

TEST_F(ParticleSystemTest, ADurationTooShortIsReportedAndStillEnds) {
    ::testing::internal::CaptureStderr();
    // Loaded with stderr already captured, so the warning is caught whether it comes from the load
    // or from the frame. The whole output is compared, so it must appear exactly once.
    ParticleSystem& effect = loadEffect(
        {{"main", {{"durationSeconds", 0}, {"useUnscaledTime", true}}},
         {"emission", {{"rateOverTime", 0}, {"bursts", {{{"timeSeconds", 0}, {"count", 1}}}}}}});
    engine.runtime.runFrame(1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "wakeline: particle system on \"Effect\": a duration of 0.000000 s is too short; "
              "each pass lasts 0.01 s\n");
    // Passes of 0.01 s over 1000 s would come to 100000. The expected 1000 shows that one step is
    // bounded, so a huge frame cannot run on and on.
    EXPECT_EQ(effect.particleCount(), 1000) << "one burst in each of the passes a step makes";
}

TEST_F(ParticleSystemTest, ReportsPlayingAndParticleCountAndBadFieldsStopTheScene) {
    ParticleSystem& effect = loadEffect({{"emission", {{"rateOverTime", 8}}}});
    runFrames(2);
    json state;
    effect.reportState(state);
    // Compares the whole object, so an added or renamed key fails too. The time is two frames of
    // 1/8 s.
    EXPECT_EQ(state, json::parse(R"({"isPlaying": true, "isEmitting": true, "particleCount": 2,
                                     "time": 0.25})"));
    json section;
    engine.runtime.system<ParticleSystemUpdater>()->report(section);
    // The updater reports totals over its systems, here just the one.
    EXPECT_EQ(section, json::parse(R"({"systems": 1, "particles": 2})"));

    // The real field is durationSeconds, so "duration" is unknown. It has to fail the load, not be
    // ignored, or a misspelt setting would quietly fall back to its default.
    json scene = {
        {"objects",
         {{{"name", "Effect"},
           {"components",
            {{{"type", "ParticleSystem"}, {"fields", {{"main", {{"duration", 2}}}}}}}}}}}};
    write("scenes/bad.json", scene.dump());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/bad.json"));
    ::testing::internal::GetCapturedStderr();
    // The error starts with the path to the bad value inside the scene: first object, first
    // component, then the field names.
    EXPECT_NE(lastError().find("/objects/0/components/0/fields/main/duration: "), std::string::npos)
        << lastError();
}

}  // namespace
}  // namespace wakeline::testing
