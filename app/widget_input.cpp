/*
 * Translates scripted actions into timed input events and releases them in order. perform and
 * performOn append events to the planned_ queue, each stamped with a frame and, for a hold's
 * release, also a real time; flush later moves the due ones from its front into Input. Calling
 * flush before each frame keeps the timing, because events are planned for the frame about to run
 * and those after it. A failed action plans nothing and returns its cause instead.
 */
#include "app/widget_input.h"

#include <algorithm>

#include "app/widget_points.h"
#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/ui/ui_queries.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {
namespace {

// How far a scripted swipe travels, as a share of the shorter screen side.
constexpr float swipeLengthShare = 0.25f;
// Frames a scripted drag or swipe takes from press to release.
constexpr long pathFrames = 4;

// The vectors have length 1, diagonals included (0.7071 squared twice adds up to 1), so swipes in
// all directions travel equally far. Up is positive y, and any name not listed here also means
// straight up.
Vector2 swipeDirection(const std::string& name) {
    constexpr float diagonal = 0.70710678f;
    if (name == "up-left") {
        return {-diagonal, diagonal};
    }
    if (name == "up-right") {
        return {diagonal, diagonal};
    }
    if (name == "down") {
        return {0, -1};
    }
    return {0, 1};
}

InputEventKind eventKind(ScriptVerb verb, ScriptPhase phase) {
    const bool touch = verb == ScriptVerb::touch;
    switch (phase) {
        case ScriptPhase::down:
            return touch ? InputEventKind::touchBegin : InputEventKind::pointerDown;
        case ScriptPhase::move:
            return touch ? InputEventKind::touchMove : InputEventKind::pointerMove;
        case ScriptPhase::up:
            return touch ? InputEventKind::touchEnd : InputEventKind::pointerUp;
    }
    // Reached only by a value outside the enumerators; it keeps every path returning something
    // harmless to the press state.
    return InputEventKind::pointerMove;
}

}  // namespace

// The checks run from missing to inactive to off the canvas, so the message names the first
// obstacle. A returned object has a centre at this moment, which performOn relies on.
GameObject* WidgetInput::widget(const ScriptAction& action, std::string& problem) const {
    GameObject* object = findWidgetTarget(context_.runtime, context_.registry, action.target);
    if (object == nullptr) {
        problem = "no object for \"" + action.target + "\"";
    } else if (!object->activeInHierarchy()) {
        problem = "\"" + action.target + "\" (" + object->path() + ") is not active";
    } else if (!widgetCentre(*object)) {
        problem = "\"" + action.target + "\" (" + object->path() + ") is not on a canvas";
    } else {
        return object;
    }
    return nullptr;
}

// With startFrame 10 the press falls on frame 10, moves on 11, 12 and 13, and the release on 14.
void WidgetInput::planPointerPath(Vector2 from, Vector2 to, long startFrame, int finger) {
    // Finger 0 is the mouse; any other drags as that finger, beside whatever the mouse holds.
    const ScriptVerb verb = finger == 0 ? ScriptVerb::pointer : ScriptVerb::touch;
    planned_.push_back(
        {startFrame, -1, {eventKind(verb, ScriptPhase::down), Key::none, from, finger}});
    for (long step = 1; step < pathFrames; ++step) {
        // The shares are 1/3, 2/3 and 1, so the last move already reaches the end point and the
        // release happens there without a jump.
        float share = static_cast<float>(step) / static_cast<float>(pathFrames - 1);
        planned_.push_back(
            {startFrame + step,
             -1,
             {eventKind(verb, ScriptPhase::move), Key::none, from + (to - from) * share, finger}});
    }
    planned_.push_back(
        {startFrame + pathFrames, -1, {eventKind(verb, ScriptPhase::up), Key::none, to, finger}});
}

std::string WidgetInput::perform(const ScriptAction& action, const Runtime& runtime) {
    return performOn(nullptr, action, runtime);
}

std::string WidgetInput::performOn(GameObject* known, const ScriptAction& action,
                                   const Runtime& runtime) {
    // Taken once, so all events of one action are planned relative to the same frame.
    const long frame = runtime.time().frameCount + 1;  // the frame about to run
    auto now = [&](InputEventKind kind, Vector2 point, Key key = Key::none, int finger = 0) {
        planned_.push_back({frame, -1, {kind, key, point, finger}});
    };
    std::string problem;
    switch (action.verb) {
        case ScriptVerb::click:
        case ScriptVerb::press:
        case ScriptVerb::release:
        case ScriptVerb::hold: {
            // A widget passed in by the caller skips the checks in widget().
            GameObject* object = known ? known : widget(action, problem);
            if (!object) {
                return problem;
            }
            // Dereferenced without a test: a caller supplying its own widget must make sure that
            // it has a centre.
            Vector2 centre = *widgetCentre(*object);
            if (action.verb != ScriptVerb::release) {
                // The move goes first so that the pointer is at the widget before the button goes
                // down.
                now(InputEventKind::pointerMove, centre);
                now(InputEventKind::pointerDown, centre);
            }
            if (action.verb == ScriptVerb::click || action.verb == ScriptVerb::release) {
                // Input keeps a release that would undo this frame's press for the next frame.
                now(InputEventKind::pointerUp, centre);
            } else if (action.verb == ScriptVerb::hold) {
                // Waits for real time, so a hold of 0.5 started at 2.0 ends in the first frame at
                // or after 2.5, even if game time is scaled. Until then the queue is not idle,
                // which holds back the script's next action; a plain press plans no release and
                // holds nothing back.
                planned_.push_back({frame,
                                    runtime.time().unscaledTime + action.value,
                                    {InputEventKind::pointerUp, Key::none, centre}});
            }
            return "";
        }
        case ScriptVerb::drag: {
            GameObject* object = known ? known : widget(action, problem);
            if (!object) {
                return problem;
            }
            // Without a value this asks for the handle's present place; with one, for the place
            // that value would have.
            auto from = sliderPoint(*object, std::nullopt);
            auto to = sliderPoint(*object, action.value);
            if (!from || !to) {
                return "\"" + action.target + "\" (" + object->path() + ") is no slider";
            }
            // A handle at either end sits on the widget's edge, where a press may miss it:
            // take hold of it from just inside.
            if (auto rect = screenRectOf(*object)) {
                // For a widget from x 100 to 300 the press is kept within 101 to 299. The max
                // matters for widgets under two units wide, since std::clamp requires that the
                // upper bound is not below the lower one.
                from->x = std::clamp(from->x, rect->x + 1, std::max(rect->x + 1, rect->xMax() - 1));
                from->y = std::clamp(from->y, rect->y + 1, std::max(rect->y + 1, rect->yMax() - 1));
            }
            planPointerPath(*from, *to, frame, action.finger);
            return "";
        }
        case ScriptVerb::swipe: {
            // Measured on the shorter side, so the swipe fits in either orientation: on a 540 by
            // 960 screen it covers 135, and an upward one runs from (270, 480) to (270, 615).
            float side =
                static_cast<float>(std::min(runtime.screenWidth(), runtime.screenHeight()));
            Vector2 centre{static_cast<float>(runtime.screenWidth()) * 0.5f,
                           static_cast<float>(runtime.screenHeight()) * 0.5f};
            Vector2 end = centre + swipeDirection(action.target) * (side * swipeLengthShare);
            planPointerPath(centre, end, frame, action.finger);
            return "";
        }
        case ScriptVerb::key:
            // Queues the bare key with no finger; an unknown name is sent as Key::none and is not
            // reported as a problem.
            now(action.phase == ScriptPhase::up ? InputEventKind::keyUp : InputEventKind::keyDown,
                {}, keyFromName(action.target).value_or(Key::none));
            return "";
        case ScriptVerb::pointer:
        case ScriptVerb::touch:
            // The script's point is used as given, with no widget looked up.
            now(eventKind(action.verb, action.phase), action.point, Key::none, action.finger);
            return "";
    }
    return "";
}

void WidgetInput::flush(const Runtime& runtime, Input& input) {
    const long frame = runtime.time().frameCount + 1;
    while (!planned_.empty()) {
        const Planned& first = planned_.front();
        // An event from an earlier frame still counts as due, so a late flush delays it and does
        // not lose it. A negative real time means the frame alone decides.
        bool due =
            first.frame <= frame &&
            (first.realSeconds < 0 || runtime.time().unscaledTime + 1e-9 >= first.realSeconds);
        // Stops at the first event that is not due, even if later ones would be, so a release
        // cannot overtake the move or press planned before it.
        if (!due) {
            return;
        }
        // first refers into the queue, so the event must be handed over before the pop destroys
        // it.
        input.queue(first.event);
        planned_.pop_front();
    }
}

}  // namespace wakeline
