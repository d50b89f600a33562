/*
 * Turns parsed JSON into a PhysicsSettings value, checking each entry before it is stored. The
 * reader throws on the first bad value, with a path that grows as parsing descends, and the result
 * is returned only after every key has passed, so a caller never receives half-read settings.
 */
#include "engine/physics/physics_settings.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"

namespace wakeline {

namespace {

class SettingsReader {
  public:
    explicit SettingsReader(const std::string& fileName) : fileName_(fileName) {}

    [[noreturn]] void fail(const std::string& path, const std::string& cause) const {
        throw ContentError(fileName_ + ": " + path + ": " + cause);
    }

    float number(const nlohmann::json& json, const std::string& path) const {
        // The type is tested first because get would throw the JSON library's own type error on a
        // string or null.
        if (!json.is_number() || !std::isfinite(json.get<double>())) {
            fail(path, "expected a number, found " + json.dump());
        }
        return json.get<float>();
    }

    int layer(const nlohmann::json& json, const std::string& path) const {
        // The range is tested at 64 bits before narrowing to int, since 4294967296 could otherwise
        // wrap to layer 0. A value written 3.0 is refused as not an integer.
        if (!json.is_number_integer() || json.get<std::int64_t>() < 0 ||
            json.get<std::int64_t>() >= layerCount) {
            fail(path, "expected a layer from 0 to 31, found " + json.dump());
        }
        return json.get<int>();
    }

    // A size of 0 accepts any length, including an empty list. The result refers into the caller's
    // JSON and is not a copy.
    const nlohmann::json& array(const nlohmann::json& json, const std::string& path,
                                std::size_t size, const std::string& what) const {
        if (!json.is_array() || (size != 0 && json.size() != size)) {
            fail(path, "expected " + what + ", found " + json.dump());
        }
        return json;
    }

  private:
    // Held by reference, so the string must outlive the reader.
    const std::string& fileName_;
};

}  // namespace

PhysicsSettings PhysicsSettings::read(const nlohmann::json& json, const std::string& fileName) {
    SettingsReader reader(fileName);
    if (!json.is_object()) {
        reader.fail("", "expected an object of physics settings, found " + json.dump());
    }
    PhysicsSettings settings;
    for (const auto& [key, value] : json.items()) {
        const std::string path = "/" + key;
        if (key == "gravity") {
            // The length check must come before the indexing below, because reading past the end
            // of a const JSON array is undefined.
            reader.array(value, path, 3, "[x, y, z]");
            settings.gravity = {reader.number(value[0], path + "/0"),
                                reader.number(value[1], path + "/1"),
                                reader.number(value[2], path + "/2")};
        } else if (key == "ignoredLayerPairs") {
            reader.array(value, path, 0, "a list of layer pairs");
            for (std::size_t index = 0; index < value.size(); ++index) {
                const std::string pairPath = path + "/" + std::to_string(index);
                const nlohmann::json& pair =
                    reader.array(value[index], pairPath, 2, "[layer, layer]");
                // For [[9, 10], [10, 32]] the first pair is stored, then 32 fails at
                // /ignoredLayerPairs/1/1.
                settings.layerCollisions.setLayersCollide(reader.layer(pair[0], pairPath + "/0"),
                                                          reader.layer(pair[1], pairPath + "/1"),
                                                          false);
            }
        } else {
            // Rejecting unknown keys keeps a misspelled setting from silently leaving its default
            // in force.
            reader.fail(path, "unknown physics setting (known: gravity, ignoredLayerPairs)");
        }
    }
    return settings;
}

}  // namespace wakeline
