#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace wakeline::desktop {

// Writes RGBA8 pixels whose rows run bottom to top (as OpenGL reads them) as a PNG, top row
// first. Returns false with the cause when the file cannot be written.
bool writePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> bottomUpRgba, std::string& error);

}  // namespace wakeline::desktop
