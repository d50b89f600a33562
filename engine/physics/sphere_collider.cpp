/*
 * Supplies the radius of a ball collider and tells the physics system when it changes after the
 * shape exists.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include "engine/physics/physics_system.h"
#include "engine/physics/shape_size.h"

namespace wakeline {

void SphereCollider::reflect(TypeBuilder<SphereCollider>& type) {
    type.base<Collider>().field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float radiusUnits) {
    if (radius_ == radiusUnits) {
        return;
    }
    radius_ = radiusUnits;
    if (system() != nullptr && shapeId() != 0) {
        system()->sphereRadiusChanged(*this);
    }
}

bool SphereCollider::describeShape(ShapeDesc& desc, Vector3 scale) const {
    desc.kind = ShapeKind::Sphere;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    desc.radiusUnits = usableSize(radius_ * std::max({scale.x, scale.y, scale.z}));
    return true;
}

}  // namespace wakeline
