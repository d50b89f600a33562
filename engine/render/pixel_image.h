#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace wakeline {

// Rows of 8-bit RGBA pixels, row 0 at the bottom, as the device takes them. Colours are stored
// rounded to 8 bits per channel and clamped to 0..1.
class PixelImage {
  public:
    PixelImage(int width, int height, Color fill);
    // Of these bytes, laid out as bytes() says; their count must be width x height x 4
    // (asserted).
    PixelImage(int width, int height, std::vector<std::uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    // x, y inside the image (asserted).
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    void fill(Color color);
    // width x height x 4 bytes, bottom row first.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Replaces the bytes; their count must be width x height x 4 (asserted).
    void setBytes(std::vector<std::uint8_t> bytes);

  private:
    std::size_t offsetOf(int x, int y) const;

    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace wakeline
