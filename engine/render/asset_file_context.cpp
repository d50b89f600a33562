#include "engine/render/asset_file_context.h"

#include "engine/content/asset_database.h"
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
        fail(jsonPath, error.what());
    }
}

}  // namespace wakeline
