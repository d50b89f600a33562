/*
 * Turns key events into widget presses, slider steering and swipes. A key down finds its binding
 * and either calls the widget's pointer handler, adds a held steering entry or queues a swipe; a
 * key up ends the held entries of that key. Steering and swipes advance only in beforeFrame(),
 * which has to run once a frame. held_ links the two halves: press() fills it, release() empties
 * it and beforeFrame() reads it.
 */
#include "backends/desktop/keyboard_player.h"

#include <algorithm>

#include "backends/desktop/widget_targets.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"

namespace wakeline::desktop {

namespace {

// A swipe: down, three moves, up, one a frame, over a quarter of the screen height.
constexpr int swipeMoves = 3;
constexpr float swipeLength = 0.25f;

// The first widget component from the object up its parents that takes the kind, as the event
// system picks it.
Component* takerFor(GameObject& object, PointerEventKind kind) {
    // The object itself is tried first. A disabled behaviour is passed over and the search goes on
    // upwards.
    for (Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        for (const auto& component : at->gameObject().components()) {
            auto* target = dynamic_cast<PointerTarget*>(component.get());
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (target != nullptr && target->takes(kind) &&
                (behaviour == nullptr || behaviour->isActiveAndEnabled())) {
                return component.get();
            }
        }
    }
    return nullptr;
}

PointerEvent eventAt(GameObject& object) {
    // Without a placement the event is sent at the default Vector2.
    std::optional<WidgetPlacement> placement = UiLayout::placementOf(object);
    Vector2 centre = placement ? placement->screenRect.center() : Vector2{};
    return PointerEvent{centre, centre, {}};
}

}  // namespace

// Entries in held_ point into mapping_.bindings, so that list must not change once the player is
// built.
KeyboardPlayer::KeyboardPlayer(Runtime& runtime, const ComponentRegistry& registry,
                               KeyboardMapping mapping)
    : runtime_(runtime), registry_(registry), mapping_(std::move(mapping)) {}

const KeyBinding* KeyboardPlayer::bindingOf(Key key) const {
    // If a key is bound twice, the first binding wins.
    for (const KeyBinding& binding : mapping_.bindings) {
        if (binding.key == key) {
            return &binding;
        }
    }
    return nullptr;
}

void KeyboardPlayer::keyEvent(const InputEvent& event) {
    if (event.kind == InputEventKind::keyDown) {
        if (const KeyBinding* binding = bindingOf(event.key)) {
            release(event.key);  // a lost key-up must not leave a widget held for good
            press(*binding);
        }
    } else if (event.kind == InputEventKind::keyUp) {
        release(event.key);
    }
}

void KeyboardPlayer::press(const KeyBinding& binding) {
    switch (binding.action) {
        case KeyAction::swipe:
            // Swipes queue up and play one after another; an amount of 0 counts as up.
            swipes_.push_back({binding.amount >= 0 ? 1.0f : -1.0f, 0});
            return;
        case KeyAction::steerSlider:
            // No taker is stored: the slider is looked up anew each frame, and letting go calls no
            // handler.
            held_.push_back({&binding, {}});
            return;
        case KeyAction::holdWidget:
        case KeyAction::pressButton: {
            // The kind only selects which component takes the press; both actions begin with a
            // pointer down.
            PointerEventKind kind = binding.action == KeyAction::holdWidget
                                        ? PointerEventKind::down
                                        : PointerEventKind::click;
            for (const std::string& target : binding.targets) {
                GameObject* object = findWidgetTarget(runtime_, registry_, target);
                Component* taker = object != nullptr ? takerFor(*object, kind) : nullptr;
                auto* pointerTarget = dynamic_cast<PointerTarget*>(taker);
                if (pointerTarget == nullptr || !pointerTarget->acceptsPointer()) {
                    // The next target gets its chance; if none accepts, nothing is held and the
                    // key up does nothing.
                    continue;
                }
                pointerTarget->handlePointerDown(eventAt(*object));
                held_.push_back({&binding, Handle<Component>(taker)});
                return;
            }
            return;
        }
    }
}

void KeyboardPlayer::release(Key key) {
    auto releaseOne = [](Held& held) {
        Component* taker = held.taker.get();
        auto* target = dynamic_cast<PointerTarget*>(taker);
        if (target == nullptr) {
            return;
        }
        PointerEvent event = eventAt(taker->gameObject());
        target->handlePointerUp(event);
        // A press that ends on its widget is a click, as with the finger.
        if (held.binding->action == KeyAction::pressButton && target->acceptsPointer()) {
            target->handleClick(event);
        }
    };
    std::vector<Held> ending;
    // Entries are copied out and erased first, so a handler that comes back into this class finds
    // held_ consistent.
    std::erase_if(held_, [&](Held& held) {
        if (held.binding->key != key) {
            return false;
        }
        ending.push_back(held);
        return true;
    });
    // Handlers may load scenes or change bindings: they run after the list is settled.
    for (Held& held : ending) {
        releaseOne(held);
    }
}

void KeyboardPlayer::releaseAll() {
    // release() erases from held_, so the keys are copied before the loop that calls it.
    std::vector<Key> keys;
    for (const Held& held : held_) {
        keys.push_back(held.binding->key);
    }
    for (Key key : keys) {
        release(key);
    }
}

void KeyboardPlayer::beforeFrame(Input& input, float unscaledSeconds) {
    // Each held key adds its own share, so equal and opposite amounts cancel out. An amount of 0.5
    // over a 0.02 s frame moves the value by 0.01.
    for (const Held& held : held_) {
        if (held.binding->action != KeyAction::steerSlider) {
            continue;
        }
        for (const std::string& target : held.binding->targets) {
            GameObject* object = findWidgetTarget(runtime_, registry_, target);
            Slider* slider = object != nullptr ? object->getComponent<Slider>() : nullptr;
            if (slider != nullptr && slider->isActiveAndEnabled() && slider->interactable) {
                slider->setValue(slider->value() + held.binding->amount * unscaledSeconds);
                break;
            }
        }
    }
    if (swipes_.empty()) {
        return;
    }
    Swipe& swipe = swipes_.front();
    // Checked only at step 0, since from then on the pointer is held by the swipe itself.
    if (swipe.step == 0 && input.pointerHeld()) {
        return;  // the mouse or a finger is busy; swipe once it lets go
    }
    const float width = static_cast<float>(runtime_.screenWidth());
    const float height = static_cast<float>(runtime_.screenHeight());
    // The drag is centred on the screen: at height 800 and direction 1 it starts at 300 and ends
    // at 500, with moves to about 367, 433 and 500.
    const float startY = height * (0.5f - swipe.direction * swipeLength / 2);
    auto pointAt = [&](int step) {
        float fraction = static_cast<float>(step) / static_cast<float>(swipeMoves);
        return Vector2{width / 2, startY + swipe.direction * swipeLength * height * fraction};
    };
    // Step 0 presses, steps 1 to 3 move and step 4 lets go, so a swipe takes five frames.
    if (swipe.step == 0) {
        input.pointerDown(pointAt(0));
    } else if (swipe.step <= swipeMoves) {
        input.pointerMove(pointAt(swipe.step));
    } else {
        input.pointerUp(pointAt(swipeMoves));
        // This ends the life of the swipe reference, so the return must come before the step is
        // counted.
        swipes_.erase(swipes_.begin());
        return;
    }
    ++swipe.step;
}

}  // namespace wakeline::desktop
