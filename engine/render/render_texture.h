#pragma once

#include <optional>

#include "engine/math/color.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"

namespace wakeline {

// An image a camera renders into, the source and destination of image effects. The desktop
// backend keeps the real picture on the device; the CPU-side pixels are made on first use (a
// headless camera never needs them), opaque black.
class RenderTexture final : public Texture {
  public:
    RenderTexture(int width, int height);

    Color getPixel(int x, int y) const { return image().getPixel(x, y); }
    void setPixel(int x, int y, Color color) { image().setPixel(x, y, color); }
    void fill(Color color);
    // Changes the size; the contents are then undefined.
    void resize(int width, int height);
    const PixelImage& image() const;
    PixelImage& image();

  private:
    mutable std::optional<PixelImage> image_;
};

}  // namespace wakeline
