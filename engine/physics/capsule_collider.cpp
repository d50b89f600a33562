/*
 * Turns a capsule's radius, height and axis into the scaled shape description that the physics
 * system asks for. Each setter stores its value and then calls shapeChanged, so a collider already
 * in the world is rebuilt, while one outside it just keeps the value.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include "engine/physics/shape_size.h"

namespace wakeline {

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& type) {
    type.base<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float radiusUnits) {
    radius_ = radiusUnits;
    shapeChanged();
}

void CapsuleCollider::setHeight(float heightUnits) {
    height_ = heightUnits;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}

bool CapsuleCollider::describeShape(ShapeDesc& desc, Vector3 scale) const {
    desc.kind = ShapeKind::Capsule;
    // The world's capsules run along y; an axis other than 0..2 is taken as y.
    float along = scale.y;
    // The radius takes the larger of the two scales across the axis, the height the scale along
    // it. With scale (2, 1, 3) and direction 0, the height is multiplied by 2 and the radius by
    // max(1, 3) = 3.
    float across = std::max(scale.x, scale.z);
    if (direction_ == 0) {
        desc.localRotation = Quaternion::fromEuler(0, 0, 90);
        along = scale.x;
        across = std::max(scale.y, scale.z);
    } else if (direction_ == 2) {
        desc.localRotation = Quaternion::fromEuler(90, 0, 0);
        along = scale.z;
        across = std::max(scale.x, scale.y);
    }
    desc.radiusUnits = usableSize(radius_ * across);
    desc.capsuleHeightUnits = usableSize(height_ * along);
    return true;
}

}  // namespace wakeline
