#pragma once

#include "engine/math/color.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"

namespace wakeline {

// An image a camera renders into, the source and destination of image effects. Its pixels live
// on the CPU side headless; the desktop backend keeps the real image on the device and mirrors
// it here only when asked to read it back.
class RenderTexture final : public Texture {
  public:
    RenderTexture(int width, int height);

    Color getPixel(int x, int y) const { return image_.getPixel(x, y); }
    void setPixel(int x, int y, Color color) { image_.setPixel(x, y, color); }
    void fill(Color color) {
        image_.fill(color);
        markChanged();
    }
    // Makes this the same size as width x height (contents then undefined: filled black).
    void resize(int width, int height);
    const PixelImage& image() const { return image_; }
    PixelImage& image() { return image_; }

  private:
    PixelImage image_;
};

}  // namespace wakeline
