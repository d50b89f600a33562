/*
 * Turns the frame's mouse and touch state into pointer events on interface components. routeInput
 * refreshes the kept layout once, then routeMouse and routeFingers feed pressAt, moveTo and
 * releaseAt, which share one Press record per pointer in presses_. Those three search the targets
 * as of that refresh, while widgetAt and drawList refresh for themselves because they can be asked
 * at other times. Takers are held as handles and their state is tested again at each delivery, so
 * a widget disabled during a press stops receiving events.
 */
#include "engine/ui/event_system.h"

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/type_cast.h"
#include "engine/input/input.h"

namespace wakeline {

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {}

EventSystem* EventSystem::current() {
    return Runtime::exists() ? Runtime::current().system<EventSystem>() : nullptr;
}

GameObject* EventSystem::widgetAt(Vector2 screenPoint) const {
    // Refreshing from a const method works because layout_ is mutable; without it the answer would
    // describe the last routing.
    layout_.refresh(runtime_);
    return layout_.topmostTargetAt(screenPoint);
}

GameObject* EventSystem::objectOf(const Press& press) {
    // The first handle that still resolves wins. After a drag has taken the press over, down and
    // click are empty, so the drag-taker's object is the one found.
    for (const Handle<Component>* taker : {&press.down, &press.click, &press.drag}) {
        if (Component* component = taker->get()) {
            return &component->gameObject();
        }
    }
    return nullptr;
}

GameObject* EventSystem::pressedObject() const {
    // The map iterates by ascending key, which puts the mouse's -1 ahead of the finger ids. A
    // press that landed on no taker is passed over.
    for (const auto& [pointer, press] : presses_) {
        if (GameObject* object = objectOf(press)) {
            return object;
        }
    }
    return nullptr;
}

// Climbs from the hit object to the root, trying the components of each object in their stored
// order. acceptsPointer is not asked here but in deliver, so a taker that is not interactable
// still ends the search.
Component* EventSystem::firstTaker(GameObject* from, PointerEventKind kind) {
    for (Transform* at = from ? &from->transform() : nullptr; at != nullptr; at = at->parent()) {
        for (const auto& component : at->gameObject().components()) {
            const auto* target = typeCast<const PointerTarget>(component.get());
            const auto* behaviour = typeCast<const Behaviour>(component.get());
            // A pointer target that is not a Behaviour has no enabled state and counts as enabled.
            if (target != nullptr && target->takes(kind) &&
                (behaviour == nullptr || behaviour->isActiveAndEnabled())) {
                return component.get();
            }
        }
    }
    return nullptr;
}

bool EventSystem::deliver(const Handle<Component>& target, Delivery delivery,
                          void (PointerTarget::*handler)(const PointerEvent&),
                          const PointerEvent& event) {
    Component* component = target.get();
    auto* receiver = typeCast<PointerTarget>(component);
    const auto* behaviour = typeCast<const Behaviour>(component);
    if (receiver == nullptr || (behaviour != nullptr && !behaviour->isActiveAndEnabled())) {
        return false;
    }
    // Delivery::any skips this test so that a widget which stopped being interactable during the
    // press still gets its up and can leave its pressed state.
    if (delivery == Delivery::onlyInteractable && !receiver->acceptsPointer()) {
        return false;
    }
    (receiver->*handler)(event);
    return true;
}

void EventSystem::pressAt(int pointer, Vector2 position) {
    GameObject* hit = layout_.topmostTargetAt(position);
    Press& press = presses_[pointer];
    // The record may be left over from an earlier press under the same id; resetting it clears the
    // old takers and the dragging flag.
    press = Press{};
    press.pressPosition = position;
    press.lastPosition = position;
    // The three takers are looked up separately and may sit on different objects: a button can
    // take down and click while a parent takes the drag.
    press.down = firstTaker(hit, PointerEventKind::down);
    press.click = firstTaker(hit, PointerEventKind::click);
    press.drag = firstTaker(hit, PointerEventKind::drag);
    deliver(press.down, Delivery::onlyInteractable, &PointerTarget::handlePointerDown,
            {position, position, {}});
}

void EventSystem::moveTo(int pointer, Vector2 position) {
    auto found = presses_.find(pointer);
    // A pointer without a press is ignored, so hovering sends no events, and a held pointer that
    // stays put sends no drag.
    if (found == presses_.end() || position == found->second.lastPosition) {
        return;
    }
    Press& press = found->second;
    const PointerEvent event{position, press.pressPosition, position - press.lastPosition};
    // Updated even below the threshold, so a delta covers one move only. With a threshold of 10, a
    // press at x = 100 and moves to 106 and 112, the first move (distance 6) returns and the
    // second (distance 12) begins the drag with a delta of 6.
    press.lastPosition = position;
    if (!press.drag) {
        return;
    }
    if (!press.dragging) {
        const auto* target = typeCast<const PointerTarget>(press.drag.get());
        const bool thresholdPassed =
            target != nullptr &&
            (!target->usesDragThreshold() ||
             Vector2::distance(position, press.pressPosition) >= dragThresholdPixels_);
        if (!thresholdPassed) {
            return;
        }
        // Set before the deliveries below, so the takeover and handleBeginDrag happen once per
        // press.
        press.dragging = true;
        // A drag-taker on another object takes the press over from the widget pressed.
        const GameObject* dragObject = &press.drag->gameObject();
        // Objects are compared, not components: a down- or click-taker beside the drag-taker on
        // the same object keeps its part, and such a press can still end in a click.
        if (press.down && &press.down->gameObject() != dragObject) {
            deliver(press.down, Delivery::any, &PointerTarget::handlePointerUp, event);
            press.down.reset();
        }
        if (press.click && &press.click->gameObject() != dragObject) {
            press.click.reset();
        }
        deliver(press.drag, Delivery::onlyInteractable, &PointerTarget::handleBeginDrag, event);
    }
    // The move that starts a drag delivers the same event twice, first as begin and then as drag,
    // so its delta is not lost.
    deliver(press.drag, Delivery::onlyInteractable, &PointerTarget::handleDrag, event);
}

void EventSystem::releaseAt(int pointer, Vector2 position) {
    // The last stretch of movement goes out as a drag first, and may even start one; the release
    // event below therefore carries no delta.
    moveTo(pointer, position);
    auto found = presses_.find(pointer);
    if (found == presses_.end()) {
        return;
    }
    // Copied and erased before any handler runs, so that pressedObject no longer counts this press
    // while the handlers run.
    const Press press = found->second;
    presses_.erase(found);
    const PointerEvent event{position, press.pressPosition, {}};
    deliver(press.down, Delivery::any, &PointerTarget::handlePointerUp, event);
    if (press.click) {
        GameObject* hit = layout_.topmostTargetAt(position);
        // Comparing takers rather than hit objects lets a press on a button's label and a release
        // on its background count as one click.
        if (firstTaker(hit, PointerEventKind::click) == press.click.get()) {
            deliver(press.click, Delivery::onlyInteractable, &PointerTarget::handleClick, event);
        }
    }
    if (press.dragging) {
        deliver(press.drag, Delivery::onlyInteractable, &PointerTarget::handleEndDrag, event);
    }
}

void EventSystem::routeMouse(const Input& input) {
    const Vector2 position = input.pointerPosition();
    if (input.pointerPressedThisFrame()) {
        // Pressing where the button went down, then moving to the present position, keeps the
        // movement made within the frame. A press and release in the same frame pass through all
        // three steps.
        pressAt(mousePointer, input.pointerPressPosition());
    }
    moveTo(mousePointer, position);
    if (input.pointerReleasedThisFrame()) {
        releaseAt(mousePointer, position);
    }
}

void EventSystem::routeFingers(const Input& input) {
    for (int index = 0; index < input.touchCount(); ++index) {
        const Touch& touch = input.touch(index);
        switch (touch.phase) {
            case TouchPhase::began:
                // Steps back to where the finger landed: a touch at x = 50 with a delta of 8 is
                // pressed at 42 and then moved to 50.
                pressAt(touch.fingerId, touch.position - touch.deltaPosition);
                moveTo(touch.fingerId, touch.position);
                break;
            case TouchPhase::moved:
                moveTo(touch.fingerId, touch.position);
                break;
            case TouchPhase::stationary:
                break;
            case TouchPhase::ended:
                releaseAt(touch.fingerId, touch.position);
                break;
        }
    }
}

void EventSystem::routeInput() {
    layout_.refresh(runtime_);
    const Input* input = runtime_.service<Input>();
    if (input == nullptr) {
        pointerOverWidget_ = false;
        return;
    }
    // Worked out before any event is delivered, so handlers called during this routing already
    // read this frame's value.
    pointerOverWidget_ = layout_.topmostTargetAt(input->pointerPosition()) != nullptr;
    // A finger driving the primary pointer is routed as that finger, not twice.
    if (!input->pointerPressedByFinger()) {
        routeMouse(*input);
    }
    routeFingers(*input);
}

void EventSystem::render() {
    // The draw list is made on demand (drawList()); nothing to do until someone draws.
}

const std::vector<UiDrawItem>& EventSystem::drawList() const {
    // Keyed by frame number: later calls in the same frame return the same list, even if a widget
    // has changed since.
    if (drawListFrame_ != runtime_.time().frameCount) {
        drawListFrame_ = runtime_.time().frameCount;
        layout_.refresh(runtime_);
        buildDrawList(layout_.placements(), drawList_);
    }
    return drawList_;
}

void EventSystem::report(nlohmann::json& section) const {
    section["pointerOverWidget"] = pointerOverWidget_;
    nlohmann::json pressed = nlohmann::json::array();
    for (const auto& [pointer, press] : presses_) {
        if (const GameObject* object = objectOf(press)) {
            pressed.push_back(object->path());
        }
    }
    section["pressed"] = std::move(pressed);
}

}  // namespace wakeline
