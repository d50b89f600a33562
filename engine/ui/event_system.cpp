#include "engine/ui/event_system.h"

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace wakeline {

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {}

EventSystem* EventSystem::current() {
    return Runtime::exists() ? Runtime::current().system<EventSystem>() : nullptr;
}

GameObject* EventSystem::widgetAt(Vector2 screenPoint) const {
    std::vector<WidgetPlacement> placements;
    UiLayout::layOut(runtime_, placements);
    return UiLayout::topmostTargetAt(placements, screenPoint);
}

GameObject* EventSystem::pressedObject() const {
    if (!press_.active) {
        return nullptr;
    }
    for (const Handle<Component>* taker : {&press_.down, &press_.click, &press_.drag}) {
        if (Component* component = taker->get()) {
            return &component->gameObject();
        }
    }
    return nullptr;
}

Component* EventSystem::firstTaker(GameObject* from, PointerEventKind kind) {
    for (Transform* at = from ? &from->transform() : nullptr; at != nullptr; at = at->parent()) {
        for (const auto& component : at->gameObject().components()) {
            const auto* target = dynamic_cast<const PointerTarget*>(component.get());
            const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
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
    auto* receiver = dynamic_cast<PointerTarget*>(component);
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    if (receiver == nullptr || (behaviour != nullptr && !behaviour->isActiveAndEnabled())) {
        return false;
    }
    if (delivery == Delivery::onlyInteractable && !receiver->acceptsPointer()) {
        return false;
    }
    (receiver->*handler)(event);
    return true;
}

PointerEvent EventSystem::eventAt(Vector2 position) const {
    return PointerEvent{position, press_.pressPosition, position - press_.lastPosition};
}

void EventSystem::pressAt(Vector2 position) {
    GameObject* hit = UiLayout::topmostTargetAt(placements_, position);
    press_ = Press{};
    press_.active = true;
    press_.pressPosition = position;
    press_.lastPosition = position;
    press_.down = firstTaker(hit, PointerEventKind::down);
    press_.click = firstTaker(hit, PointerEventKind::click);
    press_.drag = firstTaker(hit, PointerEventKind::drag);
    deliver(press_.down, Delivery::onlyInteractable, &PointerTarget::handlePointerDown,
            eventAt(position));
}

void EventSystem::moveTo(Vector2 position) {
    if (!press_.active || !press_.drag) {
        press_.lastPosition = position;
        return;
    }
    const PointerEvent event = eventAt(position);
    if (!press_.dragging) {
        const auto* target = dynamic_cast<const PointerTarget*>(press_.drag.get());
        const bool thresholdPassed =
            target != nullptr &&
            (!target->usesDragThreshold() ||
             Vector2::distance(position, press_.pressPosition) >= dragThresholdPixels_);
        if (thresholdPassed) {
            press_.dragging = true;
            const GameObject* dragObject = &press_.drag->gameObject();
            const Component* down = press_.down.get();
            if (down != nullptr && &down->gameObject() != dragObject) {
                deliver(press_.down, Delivery::any, &PointerTarget::handlePointerUp, event);
                press_.down.reset();
            }
            if (press_.click && &press_.click->gameObject() != dragObject) {
                press_.click.reset();
            }
            deliver(press_.drag, Delivery::onlyInteractable, &PointerTarget::handleBeginDrag,
                    event);
        }
    }
    if (press_.dragging) {
        deliver(press_.drag, Delivery::onlyInteractable, &PointerTarget::handleDrag, event);
    }
    press_.lastPosition = position;
}

void EventSystem::releaseAt(Vector2 position) {
    const PointerEvent event = eventAt(position);
    const Press press = press_;
    press_ = Press{};
    deliver(press.down, Delivery::any, &PointerTarget::handlePointerUp, event);
    if (press.click) {
        GameObject* hit = UiLayout::topmostTargetAt(placements_, position);
        if (firstTaker(hit, PointerEventKind::click) == press.click.get()) {
            deliver(press.click, Delivery::onlyInteractable, &PointerTarget::handleClick, event);
        }
    }
    if (press.dragging) {
        deliver(press.drag, Delivery::onlyInteractable, &PointerTarget::handleEndDrag, event);
    }
}

void EventSystem::routeInput() {
    UiLayout::layOut(runtime_, placements_);
    const Input* input = runtime_.service<Input>();
    if (input == nullptr) {
        pointerOverWidget_ = false;
        return;
    }
    const Vector2 position = input->pointerPosition();
    pointerOverWidget_ = UiLayout::topmostTargetAt(placements_, position) != nullptr;
    if (input->pointerPressedThisFrame()) {
        pressAt(input->pointerPressPosition());
    }
    if (press_.active && position != press_.lastPosition) {
        moveTo(position);
    }
    if (input->pointerReleasedThisFrame() && press_.active) {
        releaseAt(position);
    }
}

void EventSystem::render() {
    UiLayout::layOut(runtime_, placements_);
    buildDrawList(placements_, drawList_);
}

void EventSystem::report(nlohmann::json& section) const {
    section["pointerOverWidget"] = pointerOverWidget_;
    const GameObject* pressed = pressedObject();
    section["pressed"] = pressed ? nlohmann::json(pressed->path()) : nlohmann::json(nullptr);
}

}  // namespace wakeline
