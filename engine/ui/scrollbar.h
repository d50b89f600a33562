#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/value_control.h"

namespace wakeline {

// A scroll position in [0, 1] with a handle whose length is size (the visible share, 0..1).
// With the default direction bottomToTop, 1 is the top. The pointer drags the handle's centre
// within the handle's parent (or the scrollbar's own rect). A change notifies onValueChanged and
// the listeners (a scroll view follows it).
class Scrollbar final : public ValueControl {
  public:
    Handle<RectTransform> handleRect;

    Scrollbar() { direction = SlideDirection::bottomToTop; }

    static void reflect(TypeBuilder<Scrollbar>& type);

    float size() const { return size_; }
    void setSize(float size);

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void setFromPointer(Vector2 position) override;
    float clamped(float value) const override;
    void updateVisuals() override;

  private:
    float size_ = 0.2f;
};

}  // namespace wakeline
