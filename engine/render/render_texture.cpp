#include "engine/render/render_texture.h"

namespace wakeline {

RenderTexture::RenderTexture(int width, int height)
    : Texture(width, height), image_(width, height, Color::black()) {}

void RenderTexture::resize(int width, int height) {
    if (width == this->width() && height == this->height()) {
        return;
    }
    setSize(width, height);
    image_ = PixelImage(width, height, Color::black());
    markChanged();
}

}  // namespace wakeline
