#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"

namespace wakeline {

class AssetDatabase;

// Reads a material file (the form is on Material). Unknown keys and wrong value kinds are
// ContentErrors "contentPath: /json/path: cause"; textures are loaded through assets.
std::shared_ptr<Material> readMaterialFile(const std::string& text, const std::string& contentPath,
                                           AssetDatabase& assets);

}  // namespace wakeline
