/*
 * Builds textures from a plain size, from ready pixels or from encoded image bytes. loadPng reads
 * a file and passes its bytes to fromPng, which decodes them, copies the result into a PixelImage
 * and wraps that in a shared texture.
 */
#include "engine/render/texture2d.h"

#include <cstring>
#include <utility>
#include <vector>

#include <stb_image.h>

#include "engine/content/asset_database.h"
#include "engine/core/content_error.h"

namespace wakeline {

Texture2D::Texture2D(int width, int height)
    : Texture(width, height), image_(width, height, Color::white()) {}

// The base class is initialised first, so the size is read before the pixels are moved into
// image_.
Texture2D::Texture2D(PixelImage image)
    : Texture(image.width(), image.height()), image_(std::move(image)) {}

std::shared_ptr<Texture2D> Texture2D::fromPng(std::span<const std::uint8_t> fileBytes,
                                              const std::string& nameForMessages) {
    // The decoder takes the length as an int, so a larger size could not be passed on intact.
    if (fileBytes.empty() || fileBytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw ContentError(nameForMessages + ": not a PNG image (empty or too large)");
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Row 0 of our images is the bottom one.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 requests four channels per pixel whatever the file holds, which the byte count
    // below relies on.
    stbi_uc* pixels = stbi_load_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()),
                                            &width, &height, &channelsInFile, 4);
    if (pixels == nullptr) {
        throw ContentError(nameForMessages + ": not a readable PNG image (" +
                           stbi_failure_reason() + ")");
    }
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t byteCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::uint8_t> bytes(pixels, pixels + byteCount);
    stbi_image_free(pixels);
    return std::make_shared<Texture2D>(PixelImage(width, height, std::move(bytes)));
}

std::shared_ptr<Texture2D> Texture2D::loadPng(const std::filesystem::path& file,
                                              const std::string& nameForMessages) {
    // The content reader: one open, no byte-by-byte stream, and its size limit.
    const std::string text = readFileText(file, nameForMessages);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto texture = fromPng(std::span(bytes, text.size()), nameForMessages);
    // The name is the file name without folder or extension: "ui/coin.png" gives "coin".
    texture->name = file.stem().string();
    return texture;
}

}  // namespace wakeline
