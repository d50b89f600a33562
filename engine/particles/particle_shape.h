#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_settings.h"

namespace wakeline {

// Where a new particle starts and where it heads, in the system's own space.
struct ParticleStart {
    Vector3 position;
    Vector3 direction;  // unit length
};

// The random values one particle's start is made from, drawn as it is emitted: for a cone the
// angle about the axis and the square of the distance from it (in [0, 1]); for a sphere a point
// of the unit ball. A disabled shape draws nothing.
struct ParticleDraw {
    float first = 0;
    float second = 0;
    float third = 0;
};

// What turns the draws of one emission into starts: the shape and the system's placement as they
// were when it emitted. Kept with the particles, so that the arithmetic can wait until someone
// looks at them; done then, it gives the bits it would have given at once.
struct ParticleLaunch {
    bool shapeEnabled = false;
    ParticleShapeKind kind = ParticleShapeKind::cone;
    float radius = 1;
    float coneSpread = 0;  // how far the cone's rim leans out per unit forward
    float startSpeed = 0;
    bool inWorld = false;
    Matrix4x4 pointToWorld = Matrix4x4::identity();  // world space only
    Quaternion toWorld = Quaternion::identity();     // world space only

    // The start in the system's own space.
    ParticleStart startOf(ParticleDraw draw) const;
    // Position and velocity in the simulation space.
    void launch(ParticleDraw draw, Vector3& position, Vector3& velocity) const;
};

// Draws particle starts from a shape: the draws at emission, the launch that places them. Every
// value comes from `random`, so a seed repeats the emission; the cone's spread is worked out again
// only when its angle changes.
class ParticleShapeSampler {
  public:
    // The draws of count particles, particle after particle in the order the generator gives
    // them, into three arrays of count floats (a ParticleDraw's first, second and third).
    void draw(const ParticleShape& shape, Random& random, std::size_t count, float* first,
              float* second, float* third) const;
    // The shape's part of a launch: everything but the speed and the system's placement.
    ParticleLaunch launchFrom(const ParticleShape& shape);

  private:
    float coneSpread(float angleDegrees);

    std::uint32_t spreadAngleBits_ = 0;  // the angle coneSpread_ is for, bit for bit
    bool hasSpread_ = false;
    float coneSpread_ = 0;  // how far the rim leans out per unit forward
};

}  // namespace wakeline
