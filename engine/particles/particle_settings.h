#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Where particles live once emitted: in the system's own space (they follow its object) or in
// the world (they stay where they were emitted). In content: 0 local, 1 world.
enum class ParticleSimulationSpace { local = 0, world = 1 };

// The volume particles start from. In content: 0 cone, 1 sphere.
enum class ParticleShapeKind { cone = 0, sphere = 1 };

// A number of particles emitted at once at a time of each pass of the duration, repeated
// `cycles` times `intervalSeconds` apart.
struct ParticleBurst {
    float timeSeconds = 0;
    int count = 10;
    int cycles = 1;
    float intervalSeconds = 0.01f;

    static void reflect(RecordBuilder<ParticleBurst>& type);
};

// The system's clock and the values each particle starts with. A pass of the system lasts
// durationSeconds; a looping system starts a new pass at its end, another one stops emitting.
struct ParticleMainSettings {
    float durationSeconds = 5;  // greater than 0
    bool looping = true;
    float startLifetimeSeconds = 5;
    float startSpeed = 5;  // units per second along the direction the shape gives
    float startSize = 1;   // units across
    Color startColor = Color::white();
    // Scales the world's gravity, (0, -9.81, 0) units per second squared.
    float gravityModifier = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::local;
    // Starts playing whenever its object becomes active.
    bool playOnAwake = true;
    // Emission beyond this many live particles is dropped.
    int maxParticles = 1000;
    // Advance by real time rather than game time (effects on a paused screen).
    bool useUnscaledTime = false;

    static void reflect(RecordBuilder<ParticleMainSettings>& type);
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;

    static void reflect(RecordBuilder<ParticleEmission>& type);
};

// Emission from the system's origin along its +z axis: a cone opening by angleDegrees from a
// disc of `radius`, or a ball of `radius` with every particle heading outwards. Disabled, every
// particle starts at the origin heading along +z.
struct ParticleShape {
    bool enabled = true;
    ParticleShapeKind kind = ParticleShapeKind::cone;
    float angleDegrees = 25;
    float radius = 1;

    static void reflect(RecordBuilder<ParticleShape>& type);
};

// Motion added to every live particle, in the system's own axes: a linear velocity and an
// orbit about the system's origin. The orbital speed about each axis is orbitalX/Y/Z (degrees
// per second) times its multiplier, so a script can scale an authored orbit, stop it (0) or
// reverse it (negative).
struct ParticleVelocityOverLifetime {
    bool enabled = false;
    Vector3 linear = Vector3::zero();  // units per second
    float orbitalX = 0;
    float orbitalY = 0;
    float orbitalZ = 0;
    float orbitalXMultiplier = 1;
    float orbitalYMultiplier = 1;
    float orbitalZMultiplier = 1;

    // Degrees per second about x, y and z: each orbital speed times its multiplier.
    Vector3 orbitalDegreesPerSecond() const {
        return {orbitalX * orbitalXMultiplier, orbitalY * orbitalYMultiplier,
                orbitalZ * orbitalZMultiplier};
    }

    static void reflect(RecordBuilder<ParticleVelocityOverLifetime>& type);
};

}  // namespace wakeline
