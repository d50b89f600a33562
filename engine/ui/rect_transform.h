#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/rect.h"

namespace wakeline {

// The rectangle of an interface widget, next to its object's Transform. Positions are in the
// units of the parent's rect (canvas units at the top: see Canvas).
//
// The anchors are fractions of the parent's rect (anchorMin, anchorMax; equal anchors pin a
// point, different ones stretch); sizeDelta is the size beyond the anchored span; pivot is the
// fraction of the widget's own rect that anchoredPosition places, measured from the point the
// pivot takes among the anchors. Scale comes from the Transform's local scale. Rotation is not
// laid out: widgets stay axis aligned.
//
// The layout keeps the Transform in step: its local position becomes the pivot's position relative
// to the parent's pivot, so the world position of a widget is its pivot in screen pixels. A move of
// the Transform by code (a coin image placed at a screen point) is taken over into
// anchoredPosition at the next layout, so both ways of moving a widget hold. (A widget's own
// "position" in a content file is therefore not used: anchoredPosition places it.)
class RectTransform final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{};

    static void reflect(TypeBuilder<RectTransform>& type);

    // The widget's rect on screen, pixels, origin bottom left; an object outside every canvas
    // gives an empty rect at the origin.
    Rect screenRect() const;

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;

  private:
    friend class UiLayout;
    // The local position the layout (or creation) last left the Transform at; a differing one
    // was set by code.
    std::optional<Vector3> laidOutLocalPosition_;
};

// The object's RectTransform, added if it has none (widgets bring their rect transform).
RectTransform& ensureRectTransform(GameObject& object);

}  // namespace wakeline
