/*
 * Runs one particle effect through time. Each step ages the living and notes their motion, then
 * walks the step's time through the pass, where the rate and the bursts become calls to emit.
 * Moving comes before emission, so particles born in a step are neither aged nor moved by it.
 * Emission ends with the pass, while isPlaying_ lasts until the last particle has died.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_shape.h"
#include "engine/particles/particle_system_updater.h"

namespace wakeline {

namespace {

// The world's gravity that gravityModifier scales, in units per second squared.
constexpr Vector3 worldGravity{0, -9.81f, 0};
// A shorter pass would make a looping system start passes without end.
constexpr double shortestPassSeconds = 0.01;
// A step longer than this many passes (a very long frame) drops the passes beyond.
constexpr int maxPassesPerStep = 1000;

}  // namespace

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& type) {
    type.field("main", &ParticleSystem::main)
        .field("emission", &ParticleSystem::emission)
        .field("shape", &ParticleSystem::shape)
        .field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime)
        .operation("Play", &ParticleSystem::play)
        .operation("Clear", &ParticleSystem::clear);
}

// The set lets each distinct text through once, so a fault found again on every step prints a
// single line.
void ParticleSystem::report(const std::string& message) {
    if (reported_.insert(message).second) {
        std::fprintf(stderr, "wakeline: particle system on \"%s\": %s\n",
                     gameObject().path().c_str(), message.c_str());
    }
}

// NaN fails this comparison as well and gets the shortest pass.
double ParticleSystem::durationSeconds() {
    if (main.durationSeconds >= shortestPassSeconds) {
        return main.durationSeconds;
    }
    report("a duration of " + std::to_string(main.durationSeconds) +
           " s is too short; each pass lasts 0.01 s");
    return shortestPassSeconds;
}

// A finished pass counts as playing while its last particles live, so a call in that time changes
// nothing.
void ParticleSystem::play() {
    if (isPlaying_) {
        return;
    }
    isPlaying_ = true;
    isEmitting_ = true;
    timeSeconds_ = 0;
    emissionCarry_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    isPlaying_ = false;
    isEmitting_ = false;
    if (clearParticles) {
        clear();
    }
}

void ParticleSystem::clear() {
    particles_.clear();
}

// Fills only the room left: with 80 alive of at most 100, a count of 50 makes 20. The early return
// keeps that room above zero, so the cast to an unsigned size cannot wrap.
void ParticleSystem::emit(int count) {
    if (count <= 0 || particleCount() >= main.maxParticles) {
        return;
    }
    Random& random = runtime().random();
    // The system does not move while it emits: its world placement is read once.
    ParticleLaunch launch = shapeSampler_.launchFrom(shape);
    launch.startSpeed = main.startSpeed;
    launch.inWorld = main.simulationSpace == ParticleSimulationSpace::world;
    if (launch.inWorld) {
        launch.pointToWorld = transform().localToWorldMatrix();
        launch.toWorld = transform().rotation();
    }
    const auto made =
        static_cast<std::size_t>(std::min(count, main.maxParticles - particleCount()));
    Particle common;
    common.color = main.startColor;
    common.size = main.startSize;
    common.lifetimeSeconds = main.startLifetimeSeconds;
    // The random numbers are drawn now although the launch is applied later, so the generator
    // advances equally whether or not the particles are ever read.
    particles_.addLaunched(common, made, launch, [&](float* first, float* second, float* third) {
        shapeSampler_.draw(shape, random, made, first, second, third);
    });
}

Matrix4x4 ParticleSystem::simulationToWorld() const {
    return main.simulationSpace == ParticleSimulationSpace::world
               ? Matrix4x4::identity()
               : transform().localToWorldMatrix();
}

void ParticleSystem::moveParticles(float deltaSeconds) {
    if (particles_.empty()) {
        return;
    }
    // Ageing goes first so that no motion is noted for the dead; if nobody is left, the transform
    // is not read either.
    particles_.age(deltaSeconds);
    if (particles_.empty()) {
        return;
    }
    // Gravity points down the world; the system's own axes carry the velocity over lifetime.
    const bool inWorld = main.simulationSpace == ParticleSimulationSpace::world;
    // In local space gravity is turned back by the system's rotation, so that it points down again
    // once mapped to the world. A system rolled by 180 degrees about z gets (0, 9.81, 0) here.
    const Vector3 gravity =
        (inWorld ? worldGravity : transform().rotation().inverse() * worldGravity) *
        main.gravityModifier;
    ParticleMotion motion{deltaSeconds, gravity * deltaSeconds, Vector3::zero(),
                          inWorld ? transform().position() : Vector3::zero(),
                          Quaternion::identity()};
    if (velocityOverLifetime.enabled) {
        // Only the velocity over lifetime needs the system's world rotation.
        const Quaternion toWorld = inWorld ? transform().rotation() : Quaternion::identity();
        motion.linear = toWorld * velocityOverLifetime.linear;
        const Vector3 degrees = velocityOverLifetime.orbitalDegreesPerSecond() * deltaSeconds;
        // Rotations do not commute: changing the order of these factors changes the path. Each
        // angle is this step's share, so 90 degrees per second over 0.02 s turns by 1.8.
        motion.orbit = Quaternion::angleAxis(degrees.z, toWorld * Vector3::forward()) *
                       Quaternion::angleAxis(degrees.y, toWorld * Vector3::up()) *
                       Quaternion::angleAxis(degrees.x, toWorld * Vector3::right());
    }
    particles_.owe(motion);
}

void ParticleSystem::emitBetween(double fromSeconds, double toSeconds) {
    if (!emission.enabled) {
        return;
    }
    // The fraction is carried between steps. At 10 per second, a step of 0.25 s owes 2.5, emits 2
    // and keeps 0.5; the next owes 3 and emits 3.
    emissionCarry_ += std::max(0.0f, emission.rateOverTime) * (toSeconds - fromSeconds);
    const double owed = std::floor(emissionCarry_);
    emissionCarry_ -= owed;
    // Capped while still a double, so that a huge rate cannot overflow the int. What the cap cuts
    // off is dropped, since the carry has already paid for it.
    emit(static_cast<int>(std::min(owed, static_cast<double>(main.maxParticles))));
    for (const ParticleBurst& burst : emission.bursts) {
        if (burst.cycles <= 0 || burst.count <= 0) {
            continue;
        }
        // Only the cycles near this stretch are looked at, however many the burst has.
        const double interval = std::max(0.0f, burst.intervalSeconds);
        double first = 0;
        double last = burst.cycles - 1;
        if (interval > 0) {
            // Rounded outwards; the exact test in the loop decides. For a burst at 0.5 s with
            // interval 0.25 and stretch [1, 1.1), cycles 2 and 3 are tried: 2 falls at 1 and
            // emits, 3 at 1.25 does not.
            first = std::max(first, std::floor((fromSeconds - burst.timeSeconds) / interval));
            last = std::min(last, std::ceil((toSeconds - burst.timeSeconds) / interval));
        } else {
            last = 0;
        }
        // Cycles with no interval between them come out together.
        const long long perCycle =
            interval > 0 ? burst.count : static_cast<long long>(burst.count) * burst.cycles;
        const int count = static_cast<int>(std::min<long long>(perCycle, main.maxParticles));
        for (double cycle = first; cycle <= last && particleCount() < main.maxParticles; ++cycle) {
            const double at = burst.timeSeconds + cycle * interval;
            // Half open, so a cycle on the seam between two steps comes out once, in the later
            // one.
            if (at >= fromSeconds && at < toSeconds) {
                emit(count);
            }
        }
    }
}

void ParticleSystem::simulate(float deltaSeconds) {
    if (deltaSeconds <= 0) {
        return;
    }
    moveParticles(deltaSeconds);
    const double duration = durationSeconds();
    double remaining = deltaSeconds;
    // A step may cross the end of a pass. With a duration of 1 s, a looping system at 0.9 stepped
    // by 0.3 emits for [0.9, 1) and then for [0, 0.2).
    for (int passes = 0; isEmitting_ && remaining > 0 && passes < maxPassesPerStep;) {
        const double stretch = std::min(remaining, duration - timeSeconds_);
        emitBetween(timeSeconds_, timeSeconds_ + stretch);
        timeSeconds_ += stretch;
        remaining -= stretch;
        if (timeSeconds_ >= duration) {
            if (!main.looping) {
                isEmitting_ = false;
            } else {
                timeSeconds_ = 0;
                ++passes;
            }
        }
    }
    // Tested after emission, so particles born in the final stretch keep the system playing.
    if (isPlaying_ && !isEmitting_ && particleCount() == 0) {
        isPlaying_ = false;
    }
}

void ParticleSystem::onEnable() {
    // Without an updater the system can still play, but is not added for stepping.
    if (auto* updater = runtime().system<ParticleSystemUpdater>()) {
        updater->add(*this);
    }
    if (main.playOnAwake) {
        play();
    }
}

void ParticleSystem::onDisable() {
    if (auto* updater = runtime().system<ParticleSystemUpdater>()) {
        updater->remove(*this);
    }
    stop(true);
}

void ParticleSystem::reportState(nlohmann::json& out) const {
    out["isPlaying"] = isPlaying_;
    out["isEmitting"] = isEmitting_;
    out["particleCount"] = particleCount();
    out["time"] = time();
}

}  // namespace wakeline
