#pragma once

#include "engine/physics/collider.h"

namespace wakeline {

// A box of full edge lengths size about the centre, along the object's axes.
class BoxCollider final : public Collider {
  public:
    static void reflect(TypeBuilder<BoxCollider>& type);

    Vector3 size() const { return size_; }
    void setSize(Vector3 sizeUnits);

  protected:
    bool describeShape(ShapeDesc& desc, Vector3 scale) const override;

  private:
    Vector3 size_{1, 1, 1};
};

}  // namespace wakeline
