#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/color.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"

namespace wakeline {

class Image;

// A control the player works: interactable or not, with the graphic it tints to show its state
// (normal, pressed while held on it, disabled while not interactable). A control that is not
// interactable still catches the pointer and ignores it.
class Selectable : public Behaviour, public PointerTarget {
  public:
    bool interactable = true;
    // Defaults to the graphic on the control's own object.
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    static void reflect(TypeBuilder<Selectable>& type);

    // The target graphic when it is an image, else null.
    Image* image() const;
    // Held down by the pointer right now.
    bool isPressed() const { return pressed_; }
    // The tint the control's state gives its target graphic.
    Color stateTint() const;

    bool acceptsPointer() const override { return interactable; }
    void handlePointerDown(const PointerEvent& event) override;
    void handlePointerUp(const PointerEvent& event) override;

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void onDisable() override;
    void lateUpdate() override;

  private:
    bool pressed_ = false;
};

}  // namespace wakeline
