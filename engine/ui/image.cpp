/*
 * Registers an image's sprite and material on top of Graphic's fields, and reports the sprite's
 * name, or null without one.
 */
#include "engine/ui/image.h"

#include <nlohmann/json.hpp>

namespace wakeline {

void Image::reflect(TypeBuilder<Image>& type) {
    type.base<Graphic>().field("sprite", &Image::sprite).field("material", &Image::material);
}

void Image::reportState(nlohmann::json& out) const {
    Graphic::reportState(out);
    out["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
}

}  // namespace wakeline
