#pragma once

#include <map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "engine/math/vector2.h"
#include "engine/ui/kept_layout.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_draw_list.h"

namespace wakeline {

class Component;
class GameObject;
class Input;
class Runtime;

// Routes the pointers to the interface, once per frame in the input stage (after the input is
// latched, before any behaviour runs), and keeps the interface's drawing list. Every finger is a
// pointer of its own, so one thumb can hold a control while the other drags a slider; the mouse
// is one more.
//
// The widget under the pointer is the topmost raycast target (see UiLayout) whose rect, and mask,
// hold the point; widgets later in drawing order (later siblings, children over parents) are on
// top, and inactive objects, disabled graphics and graphics that are not raycast targets are
// passed over. Each event then goes to the first taker up the parent chain (PointerTarget):
//  - press: down to its down-taker; the click- and drag-takers are remembered;
//  - movement while held: drag to the drag-taker once the pointer has moved the drag threshold
//    (at once for sliders); a drag-taker on another object (a scroll view under a button) takes
//    the press over: the down-taker gets its up at once and no click follows;
//  - release: up to the down-taker wherever the pointer is, click when the click-taker under the
//    release point is the one pressed, end of drag to the drag-taker.
// Takers on inactive objects or disabled get nothing. A taker that is not interactable gets no
// press, drag or click (only the release of a press it took while it was), and still keeps the
// event from what lies below.
class EventSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "EventSystem"; }
    FrameStage stage() const override { return FrameStage::interface; }
    static constexpr float defaultDragThresholdPixels = 10;

    explicit EventSystem(Runtime& runtime);

    // The event system of the current runtime, if it has one.
    static EventSystem* current();

    // Whether the primary pointer (Input::pointerPosition) was over a widget (a raycast target) at
    // this frame's routing.
    bool isPointerOverWidget() const { return pointerOverWidget_; }
    // The widget object a point hits now (the layout brought up to date); null for none.
    GameObject* widgetAt(Vector2 screenPoint) const;
    // Goes up whenever the interface was laid out again, in part or whole: it stays while
    // nothing that places a widget changes.
    std::uint64_t layoutRevision() const { return layout_.revision(); }
    // The object whose widget took a press that is still held (the mouse's first, then the
    // fingers' in the order of their ids), null when none is.
    GameObject* pressedObject() const;

    float dragThresholdPixels() const { return dragThresholdPixels_; }
    void setDragThresholdPixels(float pixels) { dragThresholdPixels_ = pixels; }

    // The interface as drawn this frame, built when first asked for in the frame from the kept
    // layout (brought up to date first), so a run that draws nothing (headless) builds none.
    const std::vector<UiDrawItem>& drawList() const;

    void routeInput() override;
    void render() override;
    std::string reportName() const override { return "ui"; }
    void report(nlohmann::json& section) const override;

  private:
    static constexpr int mousePointer = -1;  // the fingers use their ids
    struct Press {
        Handle<Component> down;
        Handle<Component> click;
        Handle<Component> drag;
        Vector2 pressPosition{};
        Vector2 lastPosition{};
        bool dragging = false;
    };
    enum class Delivery { any, onlyInteractable };

    static Component* firstTaker(GameObject* from, PointerEventKind kind);
    static bool deliver(const Handle<Component>& target, Delivery delivery,
                        void (PointerTarget::*handler)(const PointerEvent&),
                        const PointerEvent& event);
    void pressAt(int pointer, Vector2 position);
    void moveTo(int pointer, Vector2 position);
    void releaseAt(int pointer, Vector2 position);
    void routeMouse(const Input& input);
    void routeFingers(const Input& input);
    static GameObject* objectOf(const Press& press);

    Runtime& runtime_;
    // Laid out at routing and again before drawing, each time only as far as something changed.
    mutable KeptLayout layout_;
    mutable std::vector<UiDrawItem> drawList_;
    mutable int drawListFrame_ = -1;
    std::map<int, Press> presses_;
    bool pointerOverWidget_ = false;
    float dragThresholdPixels_ = defaultDragThresholdPixels;
};

}  // namespace wakeline
