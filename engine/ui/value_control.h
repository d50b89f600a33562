#pragma once

#include <vector>

#include "engine/reflect/operation_binding.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slide_axis.h"
#include "engine/ui/value_listeners.h"

namespace wakeline {

// What sliders and scrollbars share: a value that the pointer sets along a direction by pressing
// (the value jumps to the point) and dragging (no drag threshold), and the change notification.
class ValueControl : public Selectable {
  public:
    SlideDirection direction = SlideDirection::leftToRight;
    std::vector<OperationBinding> onValueChanged;

    static void reflect(TypeBuilder<ValueControl>& type);

    float value() const { return value_; }
    // A write that changes the (clamped) value notifies; one that does not change it does not.
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }

    int addValueChangedListener(ValueListeners::Listener listener) {
        return listeners_.add(std::move(listener));
    }
    void removeValueChangedListener(int id) { listeners_.remove(id); }

    unsigned pointerEvents() const override;
    bool usesDragThreshold() const override { return false; }
    void handlePointerDown(const PointerEvent& event) override;
    void handleDrag(const PointerEvent& event) override;

  protected:
    // Sets the value a pointer at this screen point means.
    virtual void setFromPointer(Vector2 position) = 0;
    // The value a write of value stores.
    virtual float clamped(float value) const = 0;
    // Moves the fill and handle to the value.
    virtual void updateVisuals() = 0;
    void set(float value, bool notify);

    float value_ = 0;

  private:
    ValueListeners listeners_;
};

}  // namespace wakeline
