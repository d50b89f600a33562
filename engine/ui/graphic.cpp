/*
 * Works out the colour a graphic is drawn with and runs its alpha fade. crossFadeAlpha fills fade_
 * and resumes the update; update moves rendererAlpha along and pauses itself when the time is up.
 */
#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/math/math_functions.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

void Graphic::reflect(TypeBuilder<Graphic>& type) {
    type.field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("rendererAlpha", &Graphic::rendererAlpha);
}

void Graphic::awake() {
    ensureRectTransform(gameObject());
    // Most graphics never fade: they join the update only while a fade runs.
    if (!fade_.active) {
        pauseUpdate();
    }
}

void Graphic::crossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale) {
    // Also keeps a zero duration out of the division in update.
    if (seconds <= 0) {
        fade_.active = false;
        rendererAlpha = alpha;
        return;
    }
    fade_ =
        Fade{true, ignoreTimeScale, rendererAlpha, alpha, seconds, 0, runtime().time().frameCount};
    // The fade's time counts from the next frame on, which is when the update is back.
    resumeUpdate();
}

void Graphic::update() {
    const Time& time = runtime().time();
    if (!fade_.active) {
        pauseUpdate();
        return;
    }
    if (time.frameCount == fade_.startFrame) {
        return;
    }
    fade_.elapsed += fade_.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // The tolerance keeps rounding in the summed frame times from delaying the end by a frame; the
    // target is then assigned exactly.
    if (fade_.elapsed + Scheduler::toleranceSeconds >= fade_.seconds) {
        rendererAlpha = fade_.to;
        fade_.active = false;
        pauseUpdate();
        return;
    }
    // Fading from 1 to 0 over 2 seconds, an elapsed 0.5 gives 0.75.
    rendererAlpha =
        math::lerp(fade_.from, fade_.to, static_cast<float>(fade_.elapsed / fade_.seconds));
}

Color Graphic::drawnColor() const {
    Color result = color * tint_;
    result.a *= rendererAlpha;
    return result;
}

void Graphic::reportState(nlohmann::json& out) const {
    out["rendererAlpha"] = rendererAlpha;
}

}  // namespace wakeline
