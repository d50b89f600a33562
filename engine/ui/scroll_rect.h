#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"

namespace wakeline {

// A scroll view: its content rect moves inside the viewport (default: the scroll view's own rect)
// when the pointer drags on it, clamped so the content never leaves a gap (no inertia, no
// elastic overshoot). The normalized position runs 0..1 over the part of the content that does
// not fit: vertically 1 shows the top, 0 the bottom. Content that fits reads 1 vertically and 0
// horizontally and does not move.
//
// The vertical scrollbar follows the content every frame (value and handle size) and moves it
// when the scrollbar itself is changed or dragged.
class ScrollRect final : public Behaviour, public PointerTarget {
  public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    Handle<Scrollbar> verticalScrollbar;

    static void reflect(TypeBuilder<ScrollRect>& type);

    float verticalNormalizedPosition() const { return normalizedPosition(1); }
    void setVerticalNormalizedPosition(float position) { setNormalizedPosition(1, position); }
    float horizontalNormalizedPosition() const { return normalizedPosition(0); }
    void setHorizontalNormalizedPosition(float position) { setNormalizedPosition(0, position); }

    unsigned pointerEvents() const override;
    void handleBeginDrag(const PointerEvent& event) override;
    void handleDrag(const PointerEvent& event) override;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    struct Geometry {
        Rect view;
        Rect content;
        Vector2 contentParentScale;  // pixels per unit of the content's parent
    };
    std::optional<Geometry> geometry() const;
    float normalizedPosition(int axis) const;
    void setNormalizedPosition(int axis, float position);
    void listenToScrollbar();
    void stopListening();

    Vector2 dragStartPosition_{};
    Handle<Scrollbar> listenedScrollbar_;
    int scrollbarListener_ = 0;
};

}  // namespace wakeline
