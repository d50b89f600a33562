#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace wakeline {

// A shader by name and the values of its named properties: floats, colours and textures, each
// kind in its own table (as shaders declare them). Reading a property that was never set gives
// 0, clear black or no texture, so a shader's own default applies on the device.
//
// Content form (content/materials/*.json, loaded by the asset database):
//   {"shader": "Standard", "floats": {"_Glossiness": 0.5}, "colors": {"_Color": [1, 0, 0, 1]},
//    "textures": {"_MainTex": "textures/skin.png"}}
class Material {
  public:
    // The shader the default material and new materials use.
    static constexpr std::string_view defaultShaderName = "Standard";

    explicit Material(std::string shaderName = std::string(defaultShaderName));
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;
    // A moved material hands its tables over (a recorded pass moved between lists allocates
    // nothing); the one moved from is left without a shader name or properties.
    Material(Material&&) noexcept = default;
    Material& operator=(Material&&) noexcept = default;

    std::string name;

    const std::string& shaderName() const { return shaderName_; }
    void setShaderName(std::string shaderName) { shaderName_ = std::move(shaderName); }

    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;
    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    // No texture (nullptr) clears the property.
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    // The colour "_Color" and main texture "_MainTex" most shaders share.
    Color color() const { return getColor("_Color"); }
    void setColor(Color value) { setColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> texture) {
        setTexture("_MainTex", std::move(texture));
    }

    // For backends and reports, in property-name order.
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const {
        return textures_;
    }

  private:
    std::string shaderName_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

// The material of new primitive objects: the default shader in opaque white.
std::shared_ptr<Material> makeDefaultMaterial();

}  // namespace wakeline
