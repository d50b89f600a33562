#pragma once

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/contexts.h"

namespace wakeline {

class AssetDatabase;

// Reads the values of an asset file (a material) with the same field codecs scenes use, so
// colours, numbers and asset paths mean the same everywhere. Asset files name other assets by
// path but hold no references to scene objects.
class AssetFileContext final : public ReadContext {
  public:
    AssetFileContext(std::string contentPath, AssetDatabase& assets)
        : file_(std::move(contentPath)), assets_(assets) {}

    const std::string& file() const override { return file_; }
    void resolveLater(const nlohmann::json& value, const std::string& jsonPath,
                      std::function<std::string(const ReferenceTarget&)> assign) override;
    void afterResolve(std::function<void()> check) override { check(); }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path,
                                    const std::string& jsonPath) override;

  private:
    std::string file_;
    AssetDatabase& assets_;
};

// Parses an asset file that must be one JSON object with only the given keys; faults are
// ContentErrors through context ("not valid JSON", "unknown key \"k\" (a <kind> has a, b)").
nlohmann::json parseAssetFileObject(const std::string& text, const ReadContext& context,
                                    std::initializer_list<const char*> keys, const char* kind);

}  // namespace wakeline
