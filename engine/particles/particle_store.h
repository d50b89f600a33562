#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_shape.h"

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

// What one step does to every particle alive through it, in the simulation space: the particle
// gains `fall`, moves by its velocity plus `linear` for deltaSeconds, then turns by `orbit` about
// `centre` (identity: no turn).
struct ParticleMotion {
    float deltaSeconds = 0;
    Vector3 fall;
    Vector3 linear;
    Vector3 centre;
    Quaternion orbit;
};

// The live particles of one system, oldest first, kept column by column so that ageing and
// moving run over plain arrays of floats.
//
// Motion is owed: a step notes its motion, and the notes are applied to the particles only when
// they are read (or when too many pile up). Particles that nobody looks at before they die, as in
// a run without a display, are never moved at all. Each particle gets the notes of the steps it
// lived through in their order, so its values are bit for bit those of moving it every step.
//
// Starts are owed the same way: particles added by addLaunched keep their random draws, and the
// launch that makes positions and velocities of them is applied before any motion reaches them.
class ParticleStore {
  public:
    std::size_t size() const { return end_ - first_; }
    bool empty() const { return size() == 0; }

    // Appends after the living; it owes no motion of the steps before.
    void add(const Particle& particle);
    // Appends count particles, each with the colour, size, age and lifetime of `common` and the
    // position and velocity `launch` makes of its draw. drawAll(first, second, third) writes the
    // draws of all of them, in order, to the three arrays of count floats it is given.
    template <class DrawAll>
    void addLaunched(const Particle& common, std::size_t count, const ParticleLaunch& launch,
                     DrawAll drawAll) {
        const std::size_t first = appendLaunched(common, count, launch);
        drawAll(column(positionX) + first, column(positionY) + first, column(positionZ) + first);
    }
    void clear();
    // Ages every particle by deltaSeconds and removes those whose lifetime has run out, keeping
    // the others in order.
    void age(float deltaSeconds);
    // Notes a step's motion for every particle alive now.
    void owe(const ParticleMotion& motion);

    // The living in order, every owed motion applied. Transient: valid until the next change.
    std::span<const Particle> particles();

  private:
    enum Column {
        positionX,
        positionY,
        positionZ,
        velocityX,
        velocityY,
        velocityZ,
        colorR,
        colorG,
        colorB,
        colorA,
        sizeAcross,
        ageSeconds,
        lifetimeSeconds,
        columnCount
    };
    struct OwedMotion {
        ParticleMotion motion;
        std::size_t end;  // it applies to the particles before this index
    };
    // The particles [first, end) hold their draws in the position columns until launched.
    struct OwedStarts {
        ParticleLaunch launch;
        std::size_t first;
        std::size_t end;
    };

    float* column(Column which) { return values_.get() + which * capacity_; }
    void write(std::size_t index, const Particle& particle);
    // Room for `needed` more at the end of the block: the living move to the front of the block
    // when the dead ahead of them fill half of it and that makes the room, or to a bigger block.
    void makeRoom(std::size_t needed);
    // Appends count particles with the values of common that are not launched, owing `launch`;
    // where the first of them is. Their positions are left for the draws.
    std::size_t appendLaunched(const Particle& common, std::size_t count,
                               const ParticleLaunch& launch);
    // Launches every particle still holding its draws; done before any motion is applied.
    void launchOwed();
    void applyOwed();
    void move(const ParticleMotion& motion, std::size_t end);
    // Packs the living behind first_ together, in order.
    void removeDeadBehindFirst();

    // columnCount columns of capacity_ floats, one after the other; the living are
    // [first_, end_) of each, the dead ahead of them are left until room is needed.
    std::unique_ptr<float[]> values_;
    std::size_t capacity_ = 0;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    // Oldest first; those before owedFirst_ are done.
    std::vector<OwedMotion> owed_;
    std::size_t owedFirst_ = 0;
    // Oldest first; those before startsFirst_ are of particles that died.
    std::vector<OwedStarts> starts_;
    std::size_t startsFirst_ = 0;
    std::vector<Particle> view_;
    bool viewIsCurrent_ = false;
};

}  // namespace wakeline
