/*
 * Turns the primary pointer's movement into at most one swipe answer per gesture. Each
 * routeInput() first clears the last answer, then measures the pointer's offset from its press
 * position and classifies it once it is long enough. The answered flag, which starts set and is
 * cleared by a press, holds back further answers until the next press.
 */
#include "platform/swipe_detector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/math_functions.h"

namespace wakeline {

SwipeDirection classifySwipe(Vector2 movement) {
    if (movement.x == 0 && movement.y == 0) {
        return SwipeDirection::none;
    }
    // Counter-clockwise from +x, in sectors of 45 degrees starting 22.5 degrees below +x.
    constexpr SwipeDirection sectors[8] = {SwipeDirection::right, SwipeDirection::upRight,
                                           SwipeDirection::up,    SwipeDirection::upLeft,
                                           SwipeDirection::left,  SwipeDirection::downLeft,
                                           SwipeDirection::down,  SwipeDirection::downRight};
    double degrees = std::atan2(static_cast<double>(movement.y), static_cast<double>(movement.x)) *
                     180.0 / math::piDouble;
    // atan2 gives -180 to 180 degrees; the shift makes the sector number below non-negative.
    if (degrees < 0) {
        degrees += 360;
    }
    // The remainder joins the two halves of the right sector: 350 degrees gives 372.5 / 45,
    // floored to 8, which wraps to 0, as does 10 degrees.
    const int sector = static_cast<int>(std::floor((degrees + 22.5) / 45.0)) % 8;
    return sectors[sector];
}

SwipeDetector::SwipeDetector(const Runtime& runtime) : runtime_(runtime) {}

SwipeDetector* SwipeDetector::current() {
    return Runtime::exists() ? Runtime::current().system<SwipeDetector>() : nullptr;
}

float SwipeDetector::minimumDistancePixels() const {
    // On a 1080 by 1920 screen the default fraction gives 86.4 pixels, whichever way the screen is
    // turned.
    return minimumDistanceFraction_ *
           static_cast<float>(std::min(runtime_.screenWidth(), runtime_.screenHeight()));
}

void SwipeDetector::routeInput() {
    swipe_ = SwipeDirection::none;
    const Input* input = runtime_.service<Input>();
    if (input == nullptr) {
        return;
    }
    if (input->pointerPressedThisFrame()) {
        gestureAnswered_ = false;
    }
    // The release frame still counts, so a quick flick that first covers the distance on that
    // frame is answered.
    const bool inGesture = input->pointerHeld() || input->pointerReleasedThisFrame();
    if (!inGesture || gestureAnswered_) {
        return;
    }
    const Vector2 movement = input->pointerPosition() - input->pointerPressPosition();
    if (movement.length() >= minimumDistancePixels()) {
        swipe_ = classifySwipe(movement);
        gestureAnswered_ = true;
    }
}

}  // namespace wakeline
