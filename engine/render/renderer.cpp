#include "engine/render/renderer.h"

#include <nlohmann/json.hpp>

namespace wakeline {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) {
        materials.push_back(std::move(material));
    } else {
        materials.front() = std::move(material);
    }
}

std::shared_ptr<Material> Renderer::material() {
    if (materials.empty() || !materials.front()) {
        return nullptr;
    }
    // A live weak pointer cannot alias a newer material at the same address.
    if (ownMaterial_.lock() != materials.front()) {
        materials.front() = std::make_shared<Material>(*materials.front());
        ownMaterial_ = materials.front();
    }
    return materials.front();
}

void Renderer::reportState(nlohmann::json& out) const {
    if (const auto first = sharedMaterial()) {
        const Color color = first->color();
        out["material"] = {{"shader", first->shaderName()},
                           {"color", {color.r, color.g, color.b, color.a}}};
        if (const auto texture = first->mainTexture()) {
            out["material"]["mainTexture"] = {texture->width(), texture->height()};
        }
    }
}

void Renderer::reflect(TypeBuilder<Renderer>& type) {
    type.field("materials", &Renderer::materials);
}

}  // namespace wakeline
