#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// What images and texts share: a colour, whether the widget catches the pointer, and the canvas
// renderer's alpha, which multiplies the colour's alpha when drawn and can be faded over time.
class Graphic : public Behaviour {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    // 0..1, multiplied into the drawn alpha; the target of crossFadeAlpha.
    float rendererAlpha = 1;

    static void reflect(TypeBuilder<Graphic>& type);

    // Fades rendererAlpha from its current value to alpha over seconds of game time (standing
    // still at time scale 0), or of real time with ignoreTimeScale. The time counts from the frame
    // after the call, like a timed wait: the target is reached in the first frame whose time since
    // the call is at least seconds. A new fade replaces a running one; seconds <= 0 sets at once.
    void crossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale);
    bool isFading() const { return fade_.active; }

    // The colour a control's state tints this graphic with (Selectable sets it); white otherwise.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // colour x tint, alpha x rendererAlpha: what the screen shows.
    Color drawnColor() const;

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void update() override;

  private:
    struct Fade {
        bool active = false;
        bool ignoreTimeScale = false;
        float from = 1;
        float to = 1;
        double seconds = 0;
        double elapsed = 0;
        int startFrame = 0;
    };
    Fade fade_;
    Color tint_ = Color::white();
};

}  // namespace wakeline
