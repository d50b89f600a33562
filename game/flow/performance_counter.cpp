/*
 * Turns the smoothed frame time into the text on screen and reports that time as state.
 */
#include "game/flow/performance_counter.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/ui/text.h"

namespace wakeline {

namespace {

// Rounded to the given decimals with halves away from zero, as the display has always shown.
std::string fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    char buffer[64];
    // Rounded before printing because printf commonly sends an exact half to the even neighbour:
    // 62.5 with no decimals would print 62 instead of 63.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::round(value * scale) / scale);
    return buffer;
}

}  // namespace

void PerformanceCounter::reflect(TypeBuilder<PerformanceCounter>& type) {
    type.field("frameRateText", &PerformanceCounter::frameRateText);
}

std::string PerformanceCounter::formatFrameTime(float seconds) {
    return fixed(seconds * 1000.0, 1) + " MS (" + fixed(1.0 / seconds, 0) + " FPS)";
}

void PerformanceCounter::update() {
    // Starting from 0, frames of 0.02 s give 0.002, then 0.0038, so the display needs a number of
    // frames to settle.
    deltaTime += (runtime().time().unscaledDeltaTime - deltaTime) * 0.1f;
    if (frameRateText) {
        frameRateText->text = formatFrameTime(deltaTime);
    }
}

void PerformanceCounter::reportState(nlohmann::json& out) const {
    out["deltaTime"] = deltaTime;
}

}  // namespace wakeline
