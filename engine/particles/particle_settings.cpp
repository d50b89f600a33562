/*
 * Describes the particle settings structs to the reflection builder. Each static reflect() works
 * on the type rather than an instance, chaining field() calls that pair a name with a pointer to
 * the member. The names are separate string literals, so renaming a member does not rename its
 * field, and a member added to a struct has to be added here as well to be described.
 */
#include "engine/particles/particle_settings.h"

namespace wakeline {

void ParticleBurst::reflect(RecordBuilder<ParticleBurst>& type) {
    type.field("timeSeconds", &ParticleBurst::timeSeconds)
        .field("count", &ParticleBurst::count)
        .field("cycles", &ParticleBurst::cycles)
        .field("intervalSeconds", &ParticleBurst::intervalSeconds);
}

// The defaults and units of these fields are in the struct's declaration; nothing here checks a
// range, such as durationSeconds having to be greater than 0.
void ParticleMainSettings::reflect(RecordBuilder<ParticleMainSettings>& type) {
    type.field("durationSeconds", &ParticleMainSettings::durationSeconds)
        .field("looping", &ParticleMainSettings::looping)
        .field("startLifetimeSeconds", &ParticleMainSettings::startLifetimeSeconds)
        .field("startSpeed", &ParticleMainSettings::startSpeed)
        .field("startSize", &ParticleMainSettings::startSize)
        .field("startColor", &ParticleMainSettings::startColor)
        .field("gravityModifier", &ParticleMainSettings::gravityModifier)
        .field("simulationSpace", &ParticleMainSettings::simulationSpace)
        .field("playOnAwake", &ParticleMainSettings::playOnAwake)
        .field("maxParticles", &ParticleMainSettings::maxParticles)
        .field("useUnscaledTime", &ParticleMainSettings::useUnscaledTime);
}

// The elements of bursts are ParticleBurst records, which have their own reflect() above.
void ParticleEmission::reflect(RecordBuilder<ParticleEmission>& type) {
    type.field("enabled", &ParticleEmission::enabled)
        .field("rateOverTime", &ParticleEmission::rateOverTime)
        .field("bursts", &ParticleEmission::bursts);
}

// kind is given as the enum member itself, with no conversion to a number here.
void ParticleShape::reflect(RecordBuilder<ParticleShape>& type) {
    type.field("enabled", &ParticleShape::enabled)
        .field("kind", &ParticleShape::kind)
        .field("angleDegrees", &ParticleShape::angleDegrees)
        .field("radius", &ParticleShape::radius);
}

void ParticleVelocityOverLifetime::reflect(RecordBuilder<ParticleVelocityOverLifetime>& type) {
    type.field("enabled", &ParticleVelocityOverLifetime::enabled)
        .field("linear", &ParticleVelocityOverLifetime::linear)
        .field("orbitalX", &ParticleVelocityOverLifetime::orbitalX)
        .field("orbitalY", &ParticleVelocityOverLifetime::orbitalY)
        .field("orbitalZ", &ParticleVelocityOverLifetime::orbitalZ)
        .field("orbitalXMultiplier", &ParticleVelocityOverLifetime::orbitalXMultiplier)
        .field("orbitalYMultiplier", &ParticleVelocityOverLifetime::orbitalYMultiplier)
        .field("orbitalZMultiplier", &ParticleVelocityOverLifetime::orbitalZMultiplier);
}

}  // namespace wakeline
