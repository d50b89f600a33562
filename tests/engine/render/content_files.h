#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/asset_database.h"

namespace wakeline {

// The content paths of the files with this extension under a content folder, in any order;
// empty when the folder does not exist.
inline std::vector<std::string> contentFilesUnder(const AssetDatabase& assets,
                                                  const std::string& folder,
                                                  const std::string& extension) {
    std::vector<std::string> paths;
    const std::filesystem::path root = assets.root() / folder;
    if (!std::filesystem::exists(root)) {
        return paths;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() == extension) {
            paths.push_back(entry.path().lexically_relative(assets.root()).generic_string());
        }
    }
    return paths;
}

}  // namespace wakeline
