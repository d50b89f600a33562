#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"

namespace wakeline {

// Base of everything drawn with materials. Switching a renderer off (setEnabled(false)) hides it.
class Renderer : public Behaviour {
  public:
    std::vector<std::shared_ptr<Material>> materials;

    // The first material as it is shared with other renderers, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    // The first material, made this renderer's own copy on first use, so that changing it
    // (colour, main texture) changes this renderer only; null when there is none.
    std::shared_ptr<Material> material();

    void reportState(nlohmann::json& out) const override;

    static void reflect(TypeBuilder<Renderer>& type);

  private:
    // The material this renderer copied for itself; while materials[0] is still it, no copy.
    std::weak_ptr<Material> ownMaterial_;
};

}  // namespace wakeline
