#include "engine/particles/particle_shape.h"

#include <cmath>
#include <cstring>

#include "engine/math/math_functions.h"

namespace wakeline {

float ParticleShapeSampler::coneSpread(float angleDegrees) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &angleDegrees, sizeof bits);
    if (!hasSpread_ || bits != spreadAngleBits_) {
        coneSpread_ = std::tan(math::degreesToRadians(angleDegrees));
        spreadAngleBits_ = bits;
        hasSpread_ = true;
    }
    return coneSpread_;
}

ParticleStart ParticleShapeSampler::sample(const ParticleShape& shape, Random& random) {
    if (!shape.enabled) {
        return {Vector3::zero(), Vector3::forward()};
    }
    switch (shape.kind) {
        case ParticleShapeKind::cone: {
            // A point uniform over the unit disc; the direction leans outwards with the point,
            // so the disc's rim heads out at the cone's full angle.
            const float angle = random.range(0.0f, 2 * math::pi);
            const float distance = std::sqrt(random.value01());
            const float x = distance * std::cos(angle);
            const float y = distance * std::sin(angle);
            const float spread = coneSpread(shape.angleDegrees);
            return {{x * shape.radius, y * shape.radius, 0},
                    Vector3{x * spread, y * spread, 1}.normalized()};
        }
        case ParticleShapeKind::sphere: {
            const Vector3 point = random.insideUnitSphere();
            const Vector3 direction = point.normalized();
            // The centre itself has no outward direction; such a rare draw heads along +z.
            return {point * shape.radius,
                    direction.lengthSquared() > 0 ? direction : Vector3::forward()};
        }
    }
    return {Vector3::zero(), Vector3::forward()};
}

}  // namespace wakeline
