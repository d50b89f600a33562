/*
 * Keeps a resizable image whose CPU pixels are built when image() is called without any; fill and
 * size-changing resize calls both finish with markChanged().
 */
#include "engine/render/render_texture.h"

namespace wakeline {

RenderTexture::RenderTexture(int width, int height) : Texture(width, height) {}

void RenderTexture::fill(Color color) {
    image().fill(color);
    markChanged();
}

void RenderTexture::resize(int width, int height) {
    if (width == this->width() && height == this->height()) {
        return;
    }
    setSize(width, height);
    // Dropped so that the next image() call builds pixels at the new size.
    image_.reset();
    markChanged();
}

const PixelImage& RenderTexture::image() const {
    if (!image_) {
        image_.emplace(width(), height(), Color::black());
    }
    return *image_;
}

PixelImage& RenderTexture::image() {
    return const_cast<PixelImage&>(static_cast<const RenderTexture&>(*this).image());
}

}  // namespace wakeline
