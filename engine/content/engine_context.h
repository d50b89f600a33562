#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/content/asset_database.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

// The engine pieces every program and test needs together: the runtime, the component registry
// and the asset database as runtime services, and the content loader as the scene source.
// Modules add their components, asset loaders and systems to it (their register functions).
struct EngineContext {
    explicit EngineContext(std::filesystem::path contentRoot, std::uint64_t seed = 1);
    ~EngineContext();

    Runtime runtime;
    ComponentRegistry registry;
    AssetDatabase assets;
    ContentLoader loader;

    // Reads content/build.json into the scene manager's build list.
    void useBuildList(const std::string& contentPath = "build.json");
};

// The content folder: $WAKELINE_CONTENT if set, else "content" beside the working directory or
// the executable's folder's ../../content (build/<preset>/wakeline).
std::filesystem::path findContentRoot(const std::filesystem::path& executable = {});

}  // namespace wakeline
