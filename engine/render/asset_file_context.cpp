/*
 * Adapts the shared field codecs to asset files that stand outside any scene, and parses the text
 * of such files. References to scene objects are refused, while assets named by path are loaded
 * from the database. Faults are reported through the context with the JSON path where they
 * occurred.
 */
#include "engine/render/asset_file_context.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/content/asset_database.h"
#include "engine/content/json_document.h"
#include "engine/core/content_error.h"

namespace wakeline {

void AssetFileContext::resolveLater(const nlohmann::json&, const std::string& jsonPath,
                                    std::function<std::string(const ReferenceTarget&)>) {
    fail(jsonPath, "an asset file cannot refer to scene objects");
}

std::shared_ptr<void> AssetFileContext::loadAsset(std::type_index type, const std::string& path,
                                                  const std::string& jsonPath) {
    try {
        return assets_.load(type, path);
    } catch (const ContentError& error) {
        // Reports a nested asset's failure at the place in this file that named it. Exceptions
        // other than ContentError pass through unchanged.
        fail(jsonPath, error.what());
    }
}

nlohmann::json parseAssetFileObject(const std::string& text, const ReadContext& context,
                                    std::initializer_list<const char*> keys, const char* kind) {
    // The fast reader gives the same value for what it takes; the rest, faults included, goes
    // through nlohmann's parser as before.
    std::optional<nlohmann::json> fast = parseValidJson(text, std::numeric_limits<int>::max());
    // The false turns off nlohmann's exceptions, so bad text comes back as a discarded value for
    // the next check.
    nlohmann::json root = fast ? std::move(*fast) : nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        context.fail("", "not valid JSON");
    }
    if (!root.is_object()) {
        context.fail("", "expected an object, found " + describeJson(root));
    }
    // Stops at the first unknown key. Keys that are absent are not reported here, so the caller
    // must handle them.
    for (const auto& [key, value] : root.items()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            continue;
        }
        std::string known;
        for (const char* name : keys) {
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        context.fail("/" + key, "unknown key \"" + key + "\" (a " + kind + " has " + known + ")");
    }
    return root;
}

}  // namespace wakeline
