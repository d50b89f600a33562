#pragma once

#include <span>
#include <string>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/particles/particle_settings.h"
#include "engine/particles/particle_shape.h"
#include "engine/particles/particle_store.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// A particle effect simulated on the CPU: emission over time and in bursts, each particle
// moving with its start velocity, gravity and the velocity over lifetime (linear and orbital)
// until its lifetime ends. The ParticleSystemUpdater steps every active system once per frame,
// after the timed sequences; random draws come from the runtime's generator, so a seed repeats
// every effect.
//
// Activating its object starts it when main.playOnAwake is set; deactivating stops it and
// clears its particles.
class ParticleSystem final : public Component {
  public:
    ParticleMainSettings main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleVelocityOverLifetime velocityOverLifetime;

    static void reflect(TypeBuilder<ParticleSystem>& type);

    // Starts a pass from time 0; a system that plays already is left alone. Particles alive
    // from before play on.
    void play();
    // Ends emission; the live particles play out unless clearParticles.
    void stop(bool clearParticles = false);
    void clear();
    // Emits count particles now, playing or not (up to main.maxParticles).
    void emit(int count);

    // From play() until stop(), or until a system that does not loop has finished its pass and
    // its last particle has died.
    bool isPlaying() const { return isPlaying_; }
    bool isEmitting() const { return isEmitting_; }
    // Playing or any particle still alive.
    bool isAlive() const { return isPlaying_ || particleCount() > 0; }
    // Seconds into the current pass.
    float time() const { return static_cast<float>(timeSeconds_); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // For the renderer: the live particles in emission order. Transient: valid until the next
    // step or emission. Their positions are in the simulation space; simulationToWorld() maps
    // them. Motion is worked out when asked for (see ParticleStore), hence the mutable store.
    std::span<const Particle> particles() const { return particles_.particles(); }
    Matrix4x4 simulationToWorld() const;

    // One step of deltaSeconds (the ParticleSystemUpdater calls it): ages, moves and removes the
    // live particles, then emits what the step's stretch of the pass holds.
    void simulate(float deltaSeconds);

    void reportState(nlohmann::json& out) const override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    // Emits what lies in [fromSeconds, toSeconds) of one pass.
    void emitBetween(double fromSeconds, double toSeconds);
    // Ages the particles and notes the step's motion for the living.
    void moveParticles(float deltaSeconds);
    void report(const std::string& message);
    // main.durationSeconds, or the shortest pass when content gives none.
    double durationSeconds();

    mutable ParticleStore particles_;
    ParticleShapeSampler shapeSampler_;
    double timeSeconds_ = 0;
    double emissionCarry_ = 0;  // fraction of a particle owed by the rate so far
    bool isPlaying_ = false;
    bool isEmitting_ = false;
    std::unordered_set<std::string> reported_;
};

}  // namespace wakeline
