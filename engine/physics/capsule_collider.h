#pragma once

#include "engine/physics/collider.h"

namespace wakeline {

// A capsule about the centre: height end to end (caps included, at least 2 x radius) along the
// object's x (direction 0), y (1) or z (2) axis.
class CapsuleCollider final : public Collider {
  public:
    static void reflect(TypeBuilder<CapsuleCollider>& type);

    float radius() const { return radius_; }
    void setRadius(float radiusUnits);
    float height() const { return height_; }
    void setHeight(float heightUnits);
    int direction() const { return direction_; }
    void setDirection(int axis);

  protected:
    bool describeShape(ShapeDesc& desc, Vector3 scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace wakeline
