#pragma once

#include <memory>

#include "engine/math/vector2.h"
#include "engine/render/rect.h"
#include "engine/render/texture2d.h"

namespace wakeline {

// A picture cut from a texture: the rect in texture pixels, the pivot as a fraction of the rect
// ((0.5, 0.5) = its centre) and how many texture pixels make one world unit.
class Sprite {
  public:
    // rect must lie inside the texture and pixelsPerUnit be positive (asserted).
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot, float pixelsPerUnit = 100);
    // The whole texture, pivot at the centre, 100 pixels per unit (how image files become
    // sprites in content).
    static std::shared_ptr<Sprite> wholeTexture(std::shared_ptr<Texture2D> texture);

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

    std::string name;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units: rect size / pixelsPerUnit.
    Vector2 worldSize() const;
    // The rect as 0..1 texture coordinates, for drawing.
    Rect uvRect() const;

  private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace wakeline
