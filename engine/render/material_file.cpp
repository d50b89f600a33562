/*
 * Builds a Material from JSON text. The root object is parsed against a list of known keys, then
 * the shader, the name and the three property tables are read, each value decoded by its type's
 * field codec and passed to the matching setter. Each key is optional, and an absent one leaves
 * what the Material constructor set. The context goes along with a JSON path to each read, so an
 * error can name its place.
 */
#include "engine/render/material_file.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/field_codec.h"
#include "engine/render/asset_file_context.h"
#include "engine/render/texture2d.h"

namespace wakeline {

namespace {

// Each property table: {"name": value, ...} read with the value's field codec.
template <class Value, class Store>
void readTable(const nlohmann::json& root, const char* key, AssetFileContext& context,
               Store store) {
    // Indexing a const json object with a missing key is undefined, so presence is checked before
    // root[key].
    if (!root.contains(key)) {
        return;
    }
    const std::string path = std::string("/") + key;
    const nlohmann::json& table = root[key];
    // Items of a JSON array would come through the loop below with the names "0", "1" and so on,
    // as if they were properties.
    if (!table.is_object()) {
        context.fail(path, "expected an object of property names, found " + describeJson(table));
    }
    for (const auto& [property, json] : table.items()) {
        // A fresh value per property, so nothing carries over from the one before. Its path reads
        // like "/floats/_Glossiness".
        Value value{};
        FieldCodec<Value>::read(value, json, context, path + "/" + property);
        store(property, std::move(value));
    }
}

}  // namespace

std::shared_ptr<Material> readMaterialFile(const std::string& text, const std::string& contentPath,
                                           AssetDatabase& assets) {
    // The key list below has to name each key read in this function; a new section must be added
    // in both places.
    AssetFileContext context(contentPath, assets);
    const nlohmann::json root = parseAssetFileObject(
        text, context, {"shader", "name", "floats", "colors", "textures"}, "material");
    auto material = std::make_shared<Material>();
    if (root.contains("shader")) {
        std::string shader;
        FieldCodec<std::string>::read(shader, root["shader"], context, "/shader");
        // An empty string is still a valid JSON string, so it needs its own check.
        if (shader.empty()) {
            context.fail("/shader", "the shader name is empty");
        }
        material->setShaderName(std::move(shader));
    }
    if (root.contains("name")) {
        FieldCodec<std::string>::read(material->name, root["name"], context, "/name");
    }
    readTable<float>(root, "floats", context, [&](const std::string& property, float value) {
        material->setFloat(property, value);
    });
    readTable<Color>(root, "colors", context, [&](const std::string& property, Color value) {
        material->setColor(property, value);
    });
    // Read as Texture2D, the concrete type, and converted to the base pointer by setTexture, which
    // clears the property if the pointer is null.
    readTable<std::shared_ptr<Texture2D>>(
        root, "textures", context,
        [&](const std::string& property, std::shared_ptr<Texture2D> texture) {
            material->setTexture(property, std::move(texture));
        });
    return material;
}

}  // namespace wakeline
