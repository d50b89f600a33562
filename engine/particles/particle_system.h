#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_settings.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// One live particle. Position and velocity are in the system's simulation space: local to the
// system's transform, or world.
struct Particle {
    Vector3 position;
    Vector3 velocity;  // units per second
    Color color;
    float size = 1;
    float ageSeconds = 0;
    float lifetimeSeconds = 1;
};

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
    int particleCount() const { return static_cast<int>(particles_.size() - firstParticle_); }

    // For the renderer: the live particles in emission order. Transient: valid until the next
    // step. Their positions are in the simulation space; simulationToWorld() maps them.
    std::span<const Particle> particles() const {
        return std::span<const Particle>(particles_).subspan(firstParticle_);
    }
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
    void moveParticles(float deltaSeconds);
    void report(const std::string& message);
    // main.durationSeconds, or the shortest pass when content gives none.
    double durationSeconds();

    // The living particles are particles_[firstParticle_...], oldest first. The dead ahead of
    // them are dropped only once they outnumber the living, so a frame in which the oldest die
    // moves nothing.
    std::vector<Particle> particles_;
    std::size_t firstParticle_ = 0;
    double timeSeconds_ = 0;
    double emissionCarry_ = 0;  // fraction of a particle owed by the rate so far
    bool isPlaying_ = false;
    bool isEmitting_ = false;
    std::unordered_set<std::string> reported_;
};

}  // namespace wakeline
