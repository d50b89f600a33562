/*
 * Translates key events into touches on the input, and once a frame moves the touches that need to
 * travel. A key going down looks up its action and either puts a finger on the first usable target
 * or queues a stroke; the key going up lifts that finger. Before each frame, steering fingers
 * slide along their sliders and then the stroke at the front of the queue advances by one step.
 * Held fingers and queued strokes are kept apart, because a stroke runs to its end whether or not
 * its key is still down.
 */
#include "engine/actions/keyboard_player.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_queries.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {

namespace {

// The widget a target names, while it shows.
GameObject* showingWidget(const Runtime& runtime, const ComponentRegistry& registry,
                          std::string_view target) {
    GameObject* object = findWidgetTarget(runtime, registry, target);
    return object && object->activeInHierarchy() ? object : nullptr;
}

// A stroke: touch down, three moves, one a frame, over a quarter of the screen height, lift.
constexpr int strokeMoves = 3;
// A share of the screen height, so on a screen 800 high a stroke covers 200, in three moves of
// about 67 each.
constexpr float strokeLength = 0.25f;

// Takes null so that the result of showingWidget can be passed straight in. A slider that is
// disabled counts as not showing, even on an active object.
Slider* showingSlider(GameObject* object) {
    Slider* slider = object != nullptr ? object->getComponent<Slider>() : nullptr;
    return slider != nullptr && slider->isActiveAndEnabled() ? slider : nullptr;
}

}  // namespace

// The player owns its table and does not change it afterwards, which keeps the action pointers
// held by its fingers valid. The runtime and the registry are only referenced and must outlive it.
KeyboardPlayer::KeyboardPlayer(const Runtime& runtime, const ComponentRegistry& registry,
                               InputActions actions)
    : runtime_(runtime), registry_(registry), actions_(std::move(actions)) {}

KeyboardPlayer::Finger* KeyboardPlayer::findFinger(int id) {
    for (Finger& finger : fingers_) {
        if (finger.id == id) {
            return &finger;
        }
    }
    return nullptr;
}

void KeyboardPlayer::keyEvent(Input& input, const InputEvent& event) {
    if (event.kind == InputEventKind::keyDown) {
        if (const InputAction* action = actions_.forKey(event.key)) {
            lift(input, event.key);  // a lost key-up must not leave a finger down for good
            press(input, event.key, *action);
        }
    } else if (event.kind == InputEventKind::keyUp) {
        // Does nothing for a key without a finger, such as an unbound key, one whose targets were
        // all hidden, or one that started a swipe.
        lift(input, event.key);
    }
}

void KeyboardPlayer::press(Input& input, Key key, const InputAction& action) {
    // One finger per bound key, numbered in the table's key order.
    const std::vector<KeyBinding>& keys = actions_.keys();
    // The search always succeeds, since the action passed in was found through a binding of this
    // same key. The third binding in the table gives finger 1002, and a key gets the same number
    // at every press.
    const auto bound = std::find_if(
        keys.begin(), keys.end(), [key](const KeyBinding& binding) { return binding.key == key; });
    const int id = firstFinger + static_cast<int>(bound - keys.begin());
    if (action.gesture == Gesture::swipeUp || action.gesture == Gesture::swipeDown) {
        Stroke stroke;
        stroke.direction = action.gesture == Gesture::swipeUp ? 1.0f : -1.0f;
        // Strokes wait in a queue and are drawn by beforeFrame. Two quick presses therefore give
        // two full strokes, one after the other.
        strokes_.push_back(stroke);
        return;
    }
    // Targets are tried in order and the first that can be touched ends the search. If none can,
    // no finger is made and the press has no effect.
    for (const std::string& target : action.targets) {
        GameObject* object = showingWidget(runtime_, registry_, target);
        if (object == nullptr) {
            continue;
        }
        Finger finger{key, &action, id, {}, 0};
        if (action.gesture == Gesture::steer) {
            Slider* slider = showingSlider(object);
            std::optional<Vector2> point =
                slider != nullptr ? sliderScreenPoint(*slider, slider->value()) : std::nullopt;
            if (!point) {
                continue;
            }
            // Sliding starts from the slider's present value, with the finger on the handle, so
            // the touch itself asks for no jump.
            finger.sliderValue = slider->value();
            finger.position = *point;
            // At either end the handle's point lies on the rect's edge; a touch must land inside
            // (a rect holds its low edges only).
            if (std::optional<Rect> rect = screenRectOf(*object)) {
                finger.position.x = std::clamp(finger.position.x, rect->x, rect->xMax() - 0.5f);
                finger.position.y = std::clamp(finger.position.y, rect->y, rect->yMax() - 0.5f);
            }
        } else {
            std::optional<Rect> rect = screenRectOf(*object);
            if (!rect) {
                continue;
            }
            finger.position = rect->center();
        }
        input.touchBegin(id, finger.position);
        fingers_.push_back(finger);
        return;
    }
}

void KeyboardPlayer::lift(Input& input, Key key) {
    // The touch ends at the finger's last recorded position, which is why everything that moves a
    // finger also updates that position.
    std::erase_if(fingers_, [&](const Finger& finger) {
        if (finger.key != key) {
            return false;
        }
        input.touchEnd(finger.id, finger.position);
        return true;
    });
}

void KeyboardPlayer::releaseAll(Input& input) {
    for (const Finger& finger : fingers_) {
        input.touchEnd(finger.id, finger.position);
    }
    // Once the list is empty, a key-up that arrives later finds no finger, so no touch is ended
    // twice.
    fingers_.clear();
}

void KeyboardPlayer::beforeFrame(Input& input, float unscaledSeconds) {
    // Which of our fingers holds the primary pointer, as the input saw it last frame.
    std::optional<int> primary;
    // Must run before the steering loop below, which changes the positions that are compared here
    // with last frame's pointer.
    for (const Finger& finger : fingers_) {
        if (input.pointerHeld() && input.pointerPosition() == finger.position) {
            primary = finger.id;
        }
    }
    for (Finger& finger : fingers_) {
        if (finger.action->gesture != Gesture::steer) {
            continue;
        }
        // The slider is looked up again each frame, so if the panel changes while the key is held,
        // the finger goes on with whichever target shows now. With none showing, it rests where it
        // is.
        for (const std::string& target : finger.action->targets) {
            Slider* slider = showingSlider(showingWidget(runtime_, registry_, target));
            if (slider == nullptr) {
                continue;
            }
            // std::clamp needs its bounds in order, and a slider's minimum may be larger than its
            // maximum.
            const float low = std::min(slider->minValue(), slider->maxValue());
            const float high = std::max(slider->minValue(), slider->maxValue());
            // The value is carried in the finger from frame to frame and not read back from the
            // slider. At -60 per second, a frame of 1/30 second takes off 2.
            finger.sliderValue = std::clamp(
                finger.sliderValue + finger.action->valuePerSecond * unscaledSeconds, low, high);
            if (std::optional<Vector2> point = sliderScreenPoint(*slider, finger.sliderValue)) {
                finger.position = *point;
                input.touchMove(finger.id, finger.position);
            }
            break;
        }
    }
    // Comes after steering, so when a steering finger also makes the stroke, the stroke's position
    // is the last one sent in the frame.
    advanceStroke(input, primary);
}

void KeyboardPlayer::advanceStroke(Input& input, std::optional<int> primaryFinger) {
    if (strokes_.empty()) {
        return;
    }
    // Only the front stroke advances, which lets all strokes share finger 999. One takes five
    // frames: touch down, three moves, then the lift or, with a borrowed finger, just the end.
    Stroke& stroke = strokes_.front();
    const float height = static_cast<float>(runtime_.screenHeight());
    if (stroke.step == 0) {
        // A finger of ours that holds the primary pointer makes the stroke; the pointer held by
        // anything else (the mouse, a real finger) makes it wait.
        Finger* holder = primaryFinger ? findFinger(*primaryFinger) : nullptr;
        if (holder == nullptr && input.pointerHeld()) {
            // The step stays 0, so the stroke tries again next frame, and those queued behind it
            // wait too.
            return;
        }
        if (holder != nullptr) {
            stroke.finger = holder->id;
            stroke.start = holder->position;
            input.touchEnd(holder->id, holder->position);
            input.touchBegin(holder->id, holder->position);
        } else {
            // Starts half a stroke short of the middle, so the stroke is centred on the screen.
            // Going up on a screen 800 high, it runs from 300 to 500; going down, from 500 to 300.
            stroke.start = {static_cast<float>(runtime_.screenWidth()) / 2,
                            height * (0.5f - stroke.direction * strokeLength / 2)};
            input.touchBegin(firstFinger - 1, stroke.start);
        }
        ++stroke.step;
        return;
    }
    // Steps 1, 2 and 3 give a third, two thirds and the whole length. The cap holds step 4 at the
    // whole length, so the lift happens where the last move ended.
    const float fraction =
        static_cast<float>(std::min(stroke.step, strokeMoves)) / static_cast<float>(strokeMoves);
    const Vector2 point =
        stroke.start + Vector2{0, stroke.direction * strokeLength * height * fraction};
    const int id = stroke.finger.value_or(firstFinger - 1);
    if (stroke.step <= strokeMoves) {
        input.touchMove(id, point);
        if (Finger* holder = stroke.finger ? findFinger(*stroke.finger) : nullptr) {
            // Recorded so that the later key-up lifts the finger where the stroke left it.
            holder->position = point;
        }
        ++stroke.step;
        return;
    }
    // A borrowed finger stays down, because its key is still responsible for lifting it.
    if (!stroke.finger) {
        input.touchEnd(id, point);
    }
    strokes_.erase(strokes_.begin());
}

}  // namespace wakeline
