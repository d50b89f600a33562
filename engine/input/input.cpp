/*
 * Turns queued input events into the state of keys, pointer and touches that one frame sees.
 * beginFrame clears the last frame's edges and lifted fingers, then takes events from the front of
 * the queue for as long as fitsThisFrame allows, applying each and passing it to the observer.
 * Mouse and touch events share one primary pointer, which changes hands only through press and
 * release.
 */
#include "engine/input/input.h"

#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"

namespace wakeline {

Input::Input(const Runtime& runtime) : runtime_(runtime) {}

void Input::queue(const InputEvent& event) {
    pending_.push_back(event);
}

// The reference points into a vector that beginFrame erases from and appends to, so do not keep it
// across frames.
const Touch& Input::touch(int index) const {
    assert(index >= 0 && index < touchCount() && "touch index out of range");
    return touches_[static_cast<std::size_t>(index)];
}

Touch* Input::findTouch(int fingerId) {
    for (Touch& touch : touches_) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

const Touch* Input::findTouch(int fingerId) const {
    return const_cast<Input*>(this)->findTouch(fingerId);
}

void Input::beginFrame() {
    if (keyEdges_) {
        for (ButtonState& key : keys_) {
            key.down = false;
            key.up = false;
        }
        keyEdges_ = false;
    }
    pointer_.held.down = false;
    pointer_.held.up = false;
    // Lifted fingers must go before the loop below, which would overwrite their ended phase and
    // leave them in the list.
    std::erase_if(touches_, [](const Touch& touch) { return touch.phase == TouchPhase::ended; });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::stationary;
        touch.deltaPosition = {};
    }

    const int frame = runtime_.time().frameCount;
    // Stops at the first event that has to wait instead of skipping it, which keeps the order:
    // down, up and down of one key queued together take effect over three frames.
    while (!pending_.empty() && fitsThisFrame(pending_.front())) {
        const InputEvent event = pending_.front();
        pending_.pop_front();
        apply(event);
        if (observer_) {
            observer_(frame, event);
        }
    }
}

bool Input::fitsThisFrame(const InputEvent& event) const {
    switch (event.kind) {
        case InputEventKind::keyDown:
        case InputEventKind::keyUp:
            return !keys_[index(event.key)].hasEdge();
        case InputEventKind::pointerDown:
        case InputEventKind::pointerUp:
            return !pointer_.held.hasEdge();
        case InputEventKind::pointerMove:
            // The frame of a release sees the pointer where it was let go: a mouse that moves
            // on straight away must not carry the release off the widget it was over.
            return !pointer_.held.up;
        case InputEventKind::touchMove:
            return true;
        case InputEventKind::touchBegin: {
            const Touch* touch = findTouch(event.touchId);
            if (touch != nullptr && touch->phase == TouchPhase::ended) {
                return false;  // the same finger lifted this frame
            }
            // A new finger presses the pointer only if nothing holds it, and then it must wait out
            // an edge already there, such as a mouse release in this frame.
            const bool becomesPrimary = touch == nullptr && !pointer_.held.held;
            return !(becomesPrimary && pointer_.held.hasEdge());
        }
        case InputEventKind::touchEnd: {
            const Touch* touch = findTouch(event.touchId);
            // An end for an unknown finger passes, and apply ignores it, so it does not hold up
            // the queue.
            return touch == nullptr || touch->phase != TouchPhase::began;
        }
    }
    return true;
}

void Input::apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEventKind::keyDown: {
            ButtonState& key = keys_[index(event.key)];
            // A repeated down for a held key raises no new edge.
            if (!key.held && event.key != Key::none) {
                key.held = true;
                key.down = true;
                keyEdges_ = true;
            }
            break;
        }
        case InputEventKind::keyUp: {
            ButtonState& key = keys_[index(event.key)];
            if (key.held) {
                key.held = false;
                key.up = true;
                keyEdges_ = true;
            }
            break;
        }
        case InputEventKind::pointerDown:
            if (!pointer_.held.held) {
                press(event.position, std::nullopt);
            }
            break;
        case InputEventKind::pointerMove:
            // Mouse moves are ignored while a finger drives the pointer.
            if (!pointer_.finger) {
                pointer_.position = event.position;
            }
            break;
        case InputEventKind::pointerUp:
            // Ends a mouse press only; a finger's press ends in touchEnd.
            if (pointer_.held.held && !pointer_.finger) {
                release(event.position);
            }
            break;
        case InputEventKind::touchBegin:
            if (findTouch(event.touchId) != nullptr) {
                break;  // already down: a duplicate report
            }
            touches_.push_back({event.touchId, event.position, {}, TouchPhase::began});
            // A finger that lands while the pointer is held stays a plain touch, even after the
            // pointer is let go, since this is the one place a finger can take it.
            if (!pointer_.held.held) {
                press(event.position, event.touchId);
            }
            break;
        case InputEventKind::touchMove:
            if (Touch* touch = findTouch(event.touchId)) {
                // Adds up over the frame: moves from x 10 to 13 and then to 18 give 3 + 5 = 8.
                touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                touch->position = event.position;
                // began and ended outlast a move in the same frame; fitsThisFrame relies on began
                // to hold back an early lift.
                if (touch->phase == TouchPhase::stationary) {
                    touch->phase = TouchPhase::moved;
                }
                if (pointer_.finger == event.touchId) {
                    pointer_.position = event.position;
                }
            }
            break;
        case InputEventKind::touchEnd:
            if (Touch* touch = findTouch(event.touchId)) {
                touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                touch->position = event.position;
                touch->phase = TouchPhase::ended;
                if (pointer_.finger == event.touchId) {
                    release(event.position);
                }
            }
            break;
    }
}

void Input::press(Vector2 position, std::optional<int> finger) {
    pointer_.held.held = true;
    pointer_.held.down = true;
    pointer_.position = position;
    pointer_.pressPosition = position;
    pointer_.finger = finger;
    pointer_.pressedByFinger = finger.has_value();
}

void Input::release(Vector2 position) {
    pointer_.held.held = false;
    pointer_.held.up = true;
    pointer_.position = position;
    // pressedByFinger stays as it was, so it still describes the last press once the finger is
    // gone.
    pointer_.finger.reset();
}

void Input::report(nlohmann::json& section) const {
    section["pointer"] = {{"position", {pointer_.position.x, pointer_.position.y}},
                          {"held", pointer_.held.held}};
    nlohmann::json held = nlohmann::json::array();
    // Starts at 1 to leave out Key::none.
    for (int key = 1; key < keyCount; ++key) {
        if (keys_[static_cast<std::size_t>(key)].held) {
            held.push_back(keyName(static_cast<Key>(key)));
        }
    }
    section["keysHeld"] = std::move(held);
    section["touchCount"] = touchCount();
}

}  // namespace wakeline
