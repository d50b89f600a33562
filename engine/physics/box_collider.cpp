/*
 * Describes a box to the physics code from its edge lengths and the object's scale.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/shape_size.h"

namespace wakeline {

void BoxCollider::reflect(TypeBuilder<BoxCollider>& type) {
    type.base<Collider>().field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vector3 sizeUnits) {
    size_ = sizeUnits;
    shapeChanged();
}

bool BoxCollider::describeShape(ShapeDesc& desc, Vector3 scale) const {
    desc.kind = ShapeKind::Box;
    // Scaled per axis: size (1, 2, 1) at scale (3, 1, 1) passes 3, 2, 1 to usableSize.
    desc.boxSizeUnits = {usableSize(size_.x * scale.x), usableSize(size_.y * scale.y),
                         usableSize(size_.z * scale.z)};
    return true;
}

}  // namespace wakeline
