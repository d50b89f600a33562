/*
 * Treats slot 0 of the materials list as the main material, which can be read as shared, replaced,
 * or swapped for a private copy. The list is public, so material() compares slot 0 with the
 * remembered copy on each call and copies again when something else was put there.
 */
#include "engine/render/renderer.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/asset_database.h"
#include "engine/core/runtime.h"

namespace wakeline {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    // An empty list gains its first slot here, even for a null material; otherwise the slots after
    // the first stay untouched.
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
        // The copy takes over slot 0, so the next call finds it equal to ownMaterial_ and returns
        // the same object.
        materials.front() = std::make_shared<Material>(*materials.front());
        ownMaterial_ = materials.front();
    }
    return materials.front();
}

void Renderer::reportState(nlohmann::json& out) const {
    // Read through sharedMaterial(), not material(), so that reporting never creates a private
    // copy.
    const auto first = sharedMaterial();
    if (!first) {
        return;
    }
    // Content paths where the assets came from files, so a report says which livery is on.
    const AssetDatabase* assets = runtime().service<AssetDatabase>();
    const auto pathOf = [assets](const void* asset) {
        return assets ? assets->pathOf(asset) : std::string();
    };
    const Color color = first->color();
    nlohmann::json material = {{"shader", first->shaderName()},
                               {"color", {color.r, color.g, color.b, color.a}}};
    if (const std::string path = pathOf(first.get()); !path.empty()) {
        material["path"] = path;
    }
    if (const auto texture = first->mainTexture()) {
        const std::string path = pathOf(texture.get());
        // A texture without a path is identified by its size, for example [256, 128].
        material["mainTexture"] = path.empty() ? nlohmann::json{texture->width(), texture->height()}
                                               : nlohmann::json(path);
    }
    out["material"] = std::move(material);
}

void Renderer::reflect(TypeBuilder<Renderer>& type) {
    type.field("materials", &Renderer::materials);
}

}  // namespace wakeline
