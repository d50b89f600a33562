/*
 * Stores an image as one flat byte array and converts between float colours and bytes at its edge.
 * getPixel, setPixel and fill go through toByte and toChannel, while setBytes swaps in raw bytes
 * unconverted. The array's size is fixed by the constructor, and offsetOf relies on it matching
 * width and height.
 */
#include "engine/render/pixel_image.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace wakeline {

namespace {

// Clamps before the cast, as a value above 255 would not fit a byte. 0.5 gives 127.5, which rounds
// to 128 and reads back as about 0.502; 1.2 gives 255.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

float toChannel(std::uint8_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

}  // namespace

PixelImage::PixelImage(int width, int height, Color fill) : width_(width), height_(height) {
    assert(width > 0 && height > 0 && "an image has at least one pixel");
    bytes_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The parameter hides the method of the same name, hence this->.
    this->fill(fill);
}

PixelImage::PixelImage(int width, int height, std::vector<std::uint8_t> bytes)
    : width_(width), height_(height), bytes_(std::move(bytes)) {
    assert(width > 0 && height > 0 && "an image has at least one pixel");
    // Checks the member, because the parameter has already been moved from.
    assert(bytes_.size() ==
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 &&
           "four bytes a pixel");
}

std::size_t PixelImage::offsetOf(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "pixel outside the image");
    // Widened before multiplying, so large images do not overflow int. In an image 4 wide, pixel
    // (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)) *
           4;
}

Color PixelImage::getPixel(int x, int y) const {
    const std::size_t offset = offsetOf(x, y);
    return {toChannel(bytes_[offset]), toChannel(bytes_[offset + 1]), toChannel(bytes_[offset + 2]),
            toChannel(bytes_[offset + 3])};
}

void PixelImage::setPixel(int x, int y, Color color) {
    const std::size_t offset = offsetOf(x, y);
    bytes_[offset] = toByte(color.r);
    bytes_[offset + 1] = toByte(color.g);
    bytes_[offset + 2] = toByte(color.b);
    bytes_[offset + 3] = toByte(color.a);
}

void PixelImage::fill(Color color) {
    // The colour is converted once, then copied to each pixel.
    const std::uint8_t pixel[4] = {toByte(color.r), toByte(color.g), toByte(color.b),
                                   toByte(color.a)};
    for (std::size_t offset = 0; offset < bytes_.size(); offset += 4) {
        std::copy(pixel, pixel + 4, bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
}

void PixelImage::setBytes(std::vector<std::uint8_t> bytes) {
    assert(bytes.size() == bytes_.size() && "width x height x 4 bytes");
    bytes_ = std::move(bytes);
}

}  // namespace wakeline
