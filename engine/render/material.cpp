/*
 * Keeps a shader's property values in one table per kind, read through findOr and written through
 * store. The tables are independent, so one name may hold a float, a colour and a texture at once.
 */
#include "engine/render/material.h"

namespace wakeline {

namespace {

// The fallback's type decides the return type, which is why getTexture passes a typed empty
// pointer and not nullptr. The tables' std::less<> lets find take the string_view without building
// a string.
template <class Map, class Value>
Value findOr(const Map& map, std::string_view property, Value fallback) {
    auto found = map.find(property);
    return found == map.end() ? fallback : found->second;
}

// A key string is built just for a property not yet in the table; overwriting reuses the one
// there.
template <class Map, class Value>
void store(Map& map, std::string_view property, Value value) {
    auto found = map.find(property);
    if (found == map.end()) {
        map.emplace(std::string(property), std::move(value));
    } else {
        found->second = std::move(value);
    }
}

}  // namespace

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

void Material::setFloat(std::string_view property, float value) {
    store(floats_, property, value);
}

float Material::getFloat(std::string_view property) const {
    return findOr(floats_, property, 0.0f);
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.contains(property);
}

void Material::setColor(std::string_view property, Color value) {
    store(colors_, property, value);
}

Color Material::getColor(std::string_view property) const {
    return findOr(colors_, property, Color::clear());
}

bool Material::hasColor(std::string_view property) const {
    return colors_.contains(property);
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    // Erasing instead of storing null keeps hasTexture() false for a cleared property and null
    // entries out of textures().
    if (!texture) {
        if (auto found = textures_.find(property); found != textures_.end()) {
            textures_.erase(found);
        }
        return;
    }
    store(textures_, property, std::move(texture));
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    return findOr(textures_, property, std::shared_ptr<Texture>());
}

bool Material::hasTexture(std::string_view property) const {
    return textures_.contains(property);
}

// Each call makes a separate material, so recolouring one object's default leaves the others
// alone.
std::shared_ptr<Material> makeDefaultMaterial() {
    auto material = std::make_shared<Material>();
    material->name = "Default";
    material->setColor(Color::white());
    return material;
}

}  // namespace wakeline
