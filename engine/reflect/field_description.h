#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/contexts.h"

namespace wakeline {

class ComponentRegistry;

// Writes references as the target's path ("Canvas/MainPanel", "Rider:HitDetection"), assets as
// their content path, and remembers every object it described, so that a caller can also find
// what a reference field points to.
class FieldDescription final : public WriteContext {
  public:
    // assetPath gives an asset's content path ("" for one made in code).
    explicit FieldDescription(const ComponentRegistry& registry,
                              std::function<std::string(const void*)> assetPath = {})
        : registry_(registry), assetPath_(std::move(assetPath)) {}

    nlohmann::json describe(const Object* target) const override;
    nlohmann::json describeAsset(const void* asset) const override;

    // The objects described since the last clear, in order (null for an empty reference).
    const std::vector<const Object*>& described() const { return described_; }
    void clear() { described_.clear(); }

  private:
    const ComponentRegistry& registry_;
    std::function<std::string(const void*)> assetPath_;
    mutable std::vector<const Object*> described_;
};

}  // namespace wakeline
