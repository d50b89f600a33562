/*
 * Converts SDL events to engine input events, appending at most one per call to the caller's list.
 * Positions depend on the sizes last given to setWindowSize, so that must follow every resize
 * before more events are translated. Mouse positions arrive in window units and finger positions
 * as fractions of the window; both leave as pixels counted from the bottom left.
 */
#include "backends/common/input_translator.h"

#include <SDL_touch.h>

namespace wakeline::backend {

// Letters and digits are mapped by their distance from the first of the run: SDLK_c is 2 past
// SDLK_a and so gives the key 2 past Key::a. This needs the engine's letter and digit keys to stay
// consecutive and in the same order as SDL's.
std::optional<Key> keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::digit0) + (code - SDLK_0));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::space;
        case SDLK_RETURN:
            return Key::returnKey;
        case SDLK_KP_ENTER:
            return Key::keypadEnter;
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_TAB:
            return Key::tab;
        case SDLK_LSHIFT:
            return Key::leftShift;
        case SDLK_UP:
            return Key::up;
        case SDLK_DOWN:
            return Key::down;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        default:
            return std::nullopt;
    }
}

void InputTranslator::setWindowSize(int windowWidth, int windowHeight, int pixelWidth,
                                    int pixelHeight) {
    // The window sizes are divisors in fromWindow, so zero, as a minimised window might report, is
    // raised to one.
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    pixelWidth_ = pixelWidth > 0 ? pixelWidth : 1;
    pixelHeight_ = pixelHeight > 0 ? pixelHeight : 1;
}

// With a window of 800 by 600 units and 1600 by 1200 pixels the scale is 2, so the top left unit
// (0, 0) becomes (1, 1199).
Vector2 InputTranslator::fromWindow(int x, int y) const {
    float scaleX = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    float scaleY = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    // SDL counts from the top; the engine from the bottom. Pixel centres.
    return {(static_cast<float>(x) + 0.5f) * scaleX,
            static_cast<float>(pixelHeight_) - (static_cast<float>(y) + 0.5f) * scaleY};
}

// SDL gives fingers as 0 to 1 from the top left, so y = 0.25 on a 1200 pixel high screen becomes
// 900 from the bottom.
Vector2 InputTranslator::fromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

void InputTranslator::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send further key-down events; dropping them leaves one down and
            // one up per press.
            if (event.key.repeat != 0) {
                return;
            }
            std::optional<Key> key = keyFromSdl(event.key.keysym.sym);
            if (key) {
                out.push_back(
                    {event.type == SDL_KEYDOWN ? InputEventKind::keyDown : InputEventKind::keyUp,
                     *key,
                     {},
                     0});
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; fingers come from the finger events.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            out.push_back({down ? InputEventKind::pointerDown : InputEventKind::pointerUp,
                           Key::none, fromWindow(event.button.x, event.button.y), 0});
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            // Moves are passed on whether or not the button is down.
            out.push_back({InputEventKind::pointerMove, Key::none,
                           fromWindow(event.motion.x, event.motion.y), 0});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            InputEventKind kind = event.type == SDL_FINGERDOWN ? InputEventKind::touchBegin
                                  : event.type == SDL_FINGERUP ? InputEventKind::touchEnd
                                                               : InputEventKind::touchMove;
            out.push_back({kind, Key::none, fromNormalised(event.tfinger.x, event.tfinger.y),
                           static_cast<int>(event.tfinger.fingerId)});
            return;
        }
        default:
            return;
    }
}

}  // namespace wakeline::backend
