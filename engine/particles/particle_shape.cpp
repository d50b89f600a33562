#include "engine/particles/particle_shape.h"

#include <cmath>

#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

ParticleStart sampleCone(const ParticleShape& shape, Random& random) {
    // A point uniform over the unit disc; the direction leans outwards with the point, so the
    // disc's rim heads out at the cone's full angle.
    const float angle = random.range(0.0f, 2 * math::pi);
    const float distance = std::sqrt(random.value01());
    const float x = distance * std::cos(angle);
    const float y = distance * std::sin(angle);
    const float spread = std::tan(math::degreesToRadians(shape.angleDegrees));
    return {{x * shape.radius, y * shape.radius, 0},
            Vector3{x * spread, y * spread, 1}.normalized()};
}

ParticleStart sampleSphere(const ParticleShape& shape, Random& random) {
    const Vector3 point = random.insideUnitSphere();
    const Vector3 direction = point.normalized();
    // The centre itself has no outward direction; such a rare draw heads along +z.
    return {point * shape.radius, direction.lengthSquared() > 0 ? direction : Vector3::forward()};
}

}  // namespace

ParticleStart sampleShape(const ParticleShape& shape, Random& random) {
    if (!shape.enabled) {
        return {Vector3::zero(), Vector3::forward()};
    }
    switch (shape.kind) {
        case ParticleShapeKind::cone:
            return sampleCone(shape, random);
        case ParticleShapeKind::sphere:
            return sampleSphere(shape, random);
    }
    return {Vector3::zero(), Vector3::forward()};
}

}  // namespace wakeline
