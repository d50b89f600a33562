/*
 * Ties a runtime to its component registry, asset database and content loader, and finds the
 * folder content is read from. The runtime is given the addresses of sibling members. Those
 * members are destroyed before it, in reverse order of declaration, so the destructor has to empty
 * the scenes first.
 */
#include "engine/content/engine_context.h"

#include <cstdlib>

#include "engine/content/enable_binding.h"

namespace wakeline {

EngineContext::EngineContext(std::filesystem::path contentRoot, std::uint64_t seed)
    : runtime(seed), assets(std::move(contentRoot)), loader(runtime, registry, assets) {
    runtime.setService<ComponentRegistry>(&registry);
    runtime.setService<AssetDatabase>(&assets);
    runtime.setService<ContentLoader>(&loader);
    runtime.scenes().setSource(&loader);
    registry.add<EnableBinding>("EnableBinding");
}

EngineContext::~EngineContext() {
    // Objects go while the registry and assets their components may use still exist.
    runtime.scenes().unloadAll();
}

void EngineContext::useBuildList(const std::string& contentPath) {
    runtime.scenes().setBuildList(loader.readBuildList(contentPath));
}

std::filesystem::path findContentRoot(const std::filesystem::path& executable) {
    // A set variable wins outright: its path is returned without checking that the folder exists.
    if (const char* fromEnvironment = std::getenv("WAKELINE_CONTENT")) {
        return fromEnvironment;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory("content", ignored)) {
        return std::filesystem::absolute("content", ignored);
    }
    if (!executable.empty()) {
        // For /src/build/debug/wakeline the parent is /src/build/debug, and two steps up give
        // /src/content.
        const auto beside = executable.parent_path() / ".." / ".." / "content";
        if (std::filesystem::is_directory(beside, ignored)) {
            return beside.lexically_normal();
        }
    }
    return "content";
}

}  // namespace wakeline
