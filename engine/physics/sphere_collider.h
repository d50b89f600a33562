#pragma once

#include "engine/physics/collider.h"

namespace wakeline {

// A ball of radius about the centre. A new radius is seen by contacts from the next physics step
// and by queries at once, without restarting the collider's contacts.
class SphereCollider final : public Collider {
  public:
    static void reflect(TypeBuilder<SphereCollider>& type);

    float radius() const { return radius_; }
    void setRadius(float radiusUnits);

  protected:
    bool describeShape(ShapeDesc& desc, Vector3 scale) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace wakeline
