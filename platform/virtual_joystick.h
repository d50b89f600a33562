#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

// An on-screen stick: a widget whose rect is the stick's area. Pressing and dragging in it gives
// the pointer's offset from the area's centre in radii (half the area's width and height), as
// axes in [-1, 1]; an offset past the rim reads as its direction at full length, and one shorter
// than deadZone (in radii, measured on the whole offset) reads 0. Releasing, or the widget being
// disabled, sets both axes back to 0. The optional handle shows the stick's offset, moved up to
// handleRange radii from the centre.
//
// A PointerBinding placed before the stick on the same widget takes the press and its release
// (touch start and end for the game); the stick then follows the drag and recentres when the drag
// ends, so it never keeps the last value of a finger that has gone.
class VirtualJoystick final : public Behaviour, public PointerTarget {
  public:
    float deadZone = 0;
    float handleRange = 1;
    Handle<RectTransform> handle;

    static void reflect(TypeBuilder<VirtualJoystick>& type);

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vector2 direction() const { return input_; }

    unsigned pointerEvents() const override;
    bool usesDragThreshold() const override { return false; }
    void handlePointerDown(const PointerEvent& event) override;
    void handleDrag(const PointerEvent& event) override;
    void handlePointerUp(const PointerEvent& event) override;
    void handleEndDrag(const PointerEvent& event) override;

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void onDisable() override;

  private:
    void setFromPointer(Vector2 position);
    void setInput(Vector2 input, Vector2 radiusUnits);

    Vector2 input_{};
};

}  // namespace wakeline
