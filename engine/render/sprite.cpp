/*
 * Ties a texture to a pixel rect, a pivot and a scale that are checked by assertions on
 * construction, then derives the world size and texture coordinates from them on request.
 */
#include "engine/render/sprite.h"

#include <cassert>

namespace wakeline {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    // The checks read texture_ because the parameter has already been moved from.
    assert(texture_ && "a sprite needs a texture");
    assert(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
           rect.xMax() <= static_cast<float>(texture_->width()) &&
           rect.yMax() <= static_cast<float>(texture_->height()) &&
           "the sprite rect must lie inside its texture");
    assert(pixelsPerUnit > 0 && "pixels per unit must be positive");
    name = texture_->name;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<Texture2D> texture) {
    // The size is read before the pointer is moved into create, so texture must not be null here.
    const Rect rect{0, 0, static_cast<float>(texture->width()),
                    static_cast<float>(texture->height())};
    return create(std::move(texture), rect, {0.5f, 0.5f}, 100);
}

Vector2 Sprite::worldSize() const {
    // A rect of 200 x 50 pixels at 100 pixels per unit measures 2 x 0.5 units.
    return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Rect Sprite::uvRect() const {
    // In a 256 x 128 texture, the rect (64, 32, 128, 64) becomes (0.25, 0.25, 0.5, 0.5).
    const float width = static_cast<float>(texture_->width());
    const float height = static_cast<float>(texture_->height());
    return {rect_.x / width, rect_.y / height, rect_.width / width, rect_.height / height};
}

}  // namespace wakeline
