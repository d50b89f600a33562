#include "engine/particles/particle_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/math_functions.h"

namespace wakeline {

ParticleStart ParticleLaunch::startOf(ParticleDraw draw) const {
    if (!shapeEnabled) {
        return {Vector3::zero(), Vector3::forward()};
    }
    switch (kind) {
        case ParticleShapeKind::cone: {
            // A point uniform over the unit disc; the direction leans outwards with the point,
            // so the disc's rim heads out at the cone's full angle.
            const float angle = draw.first;
            const float distance = std::sqrt(draw.second);
            const float x = distance * std::cos(angle);
            const float y = distance * std::sin(angle);
            return {{x * radius, y * radius, 0},
                    Vector3{x * coneSpread, y * coneSpread, 1}.normalized()};
        }
        case ParticleShapeKind::sphere: {
            const Vector3 point{draw.first, draw.second, draw.third};
            const Vector3 direction = point.normalized();
            // The centre itself has no outward direction; such a rare draw heads along +z.
            return {point * radius, direction.lengthSquared() > 0 ? direction : Vector3::forward()};
        }
    }
    return {Vector3::zero(), Vector3::forward()};
}

void ParticleLaunch::launch(ParticleDraw draw, Vector3& position, Vector3& velocity) const {
    const ParticleStart start = startOf(draw);
    position = start.position;
    velocity = start.direction * startSpeed;
    if (inWorld) {
        position = pointToWorld.multiplyPoint3x4(start.position);
        velocity = toWorld * velocity;
    }
}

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

void ParticleShapeSampler::draw(const ParticleShape& shape, Random& random, std::size_t count,
                                float* first, float* second, float* third) const {
    // The shape is looked at once for the whole emission, not once a particle.
    if (shape.enabled && shape.kind == ParticleShapeKind::cone) {
        for (std::size_t index = 0; index < count; ++index) {
            // Two statements: the angle is drawn before the distance.
            first[index] = random.range(0.0f, 2 * math::pi);
            second[index] = random.value01();
            third[index] = 0;
        }
    } else if (shape.enabled && shape.kind == ParticleShapeKind::sphere) {
        for (std::size_t index = 0; index < count; ++index) {
            const Vector3 point = random.insideUnitSphere();
            first[index] = point.x;
            second[index] = point.y;
            third[index] = point.z;
        }
    } else {
        std::fill_n(first, count, 0.0f);
        std::fill_n(second, count, 0.0f);
        std::fill_n(third, count, 0.0f);
    }
}

ParticleLaunch ParticleShapeSampler::launchFrom(const ParticleShape& shape) {
    ParticleLaunch launch;
    launch.shapeEnabled = shape.enabled;
    launch.kind = shape.kind;
    launch.radius = shape.radius;
    if (shape.enabled && shape.kind == ParticleShapeKind::cone) {
        launch.coneSpread = coneSpread(shape.angleDegrees);
    }
    return launch;
}

}  // namespace wakeline
