#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace wakeline {

// A sprite (or a plain colour, with no sprite) stretched over its rect, through an optional
// material.
class Image final : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Material> material;

    static void reflect(TypeBuilder<Image>& type);

    void reportState(nlohmann::json& out) const override;
};

}  // namespace wakeline
