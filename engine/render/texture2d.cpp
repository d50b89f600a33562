#include "engine/render/texture2d.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <stb_image.h>

#include "engine/core/content_error.h"

namespace wakeline {

Texture2D::Texture2D(int width, int height)
    : Texture(width, height), image_(width, height, Color::white()) {}

std::shared_ptr<Texture2D> Texture2D::fromPng(std::span<const std::uint8_t> fileBytes,
                                              const std::string& nameForMessages) {
    if (fileBytes.empty() || fileBytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw ContentError(nameForMessages + ": not a PNG image (empty or too large)");
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Row 0 of our images is the bottom one.
    stbi_set_flip_vertically_on_load_thread(1);
    stbi_uc* pixels = stbi_load_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()),
                                            &width, &height, &channelsInFile, 4);
    if (pixels == nullptr) {
        throw ContentError(nameForMessages + ": not a readable PNG image (" +
                           stbi_failure_reason() + ")");
    }
    const std::size_t byteCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::uint8_t> bytes(pixels, pixels + byteCount);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->image_.setBytes(std::move(bytes));
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::loadPng(const std::filesystem::path& file,
                                              const std::string& nameForMessages) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw ContentError(nameForMessages + ": cannot be opened");
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                          std::istreambuf_iterator<char>());
    if (stream.bad()) {
        throw ContentError(nameForMessages + ": cannot be read");
    }
    auto texture = fromPng(bytes, nameForMessages);
    texture->name = file.stem().string();
    return texture;
}

}  // namespace wakeline
