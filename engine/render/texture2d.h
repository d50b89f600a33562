#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/math/color.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"

namespace wakeline {

// A 2D image with settable pixels, (0, 0) at the bottom left. Pixel edits are seen by the CPU at
// once and by the device after apply(), as with any texture uploaded once per change.
class Texture2D final : public Texture {
  public:
    // A new texture of opaque white pixels.
    Texture2D(int width, int height);
    // A texture of these pixels.
    explicit Texture2D(PixelImage image);

    // Decodes a PNG (any bit depth and colour type; converted to 8-bit RGBA, flipped so row 0 is
    // the bottom). Throws ContentError naming nameForMessages and the decoder's reason.
    static std::shared_ptr<Texture2D> fromPng(std::span<const std::uint8_t> fileBytes,
                                              const std::string& nameForMessages);
    static std::shared_ptr<Texture2D> loadPng(const std::filesystem::path& file,
                                              const std::string& nameForMessages);

    std::string name;

    Color getPixel(int x, int y) const { return image_.getPixel(x, y); }
    void setPixel(int x, int y, Color color) { image_.setPixel(x, y, color); }
    void fill(Color color) { image_.fill(color); }
    // Hands the current pixels to the device.
    void apply() { markChanged(); }
    const PixelImage& image() const { return image_; }

  private:
    PixelImage image_;
};

}  // namespace wakeline
