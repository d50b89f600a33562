#include "app/script_player.h"

#include <algorithm>

#include "app/script_targets.h"
#include "app/widget_points.h"
#include "engine/input/input.h"
#include "engine/input/key.h"

namespace wakeline {
namespace {

// How far a scripted swipe travels, as a share of the shorter screen side.
constexpr float swipeLengthShare = 0.25f;
// Frames a scripted drag or swipe takes from press to release.
constexpr long pathFrames = 4;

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

InputEventKind pointerKind(ScriptPhase phase) {
    switch (phase) {
        case ScriptPhase::down:
            return InputEventKind::pointerDown;
        case ScriptPhase::move:
            return InputEventKind::pointerMove;
        case ScriptPhase::up:
            return InputEventKind::pointerUp;
    }
    return InputEventKind::pointerMove;
}

InputEventKind touchKind(ScriptPhase phase) {
    switch (phase) {
        case ScriptPhase::down:
            return InputEventKind::touchBegin;
        case ScriptPhase::move:
            return InputEventKind::touchMove;
        case ScriptPhase::up:
            return InputEventKind::touchEnd;
    }
    return InputEventKind::touchMove;
}

}  // namespace

ScriptPlayer::ScriptPlayer(const EngineContext& context, InputScript script)
    : context_(context), script_(std::move(script)) {
    for (const ScriptAction& action : script_.actions) {
        if (std::string problem = checkScriptTarget(context_, action.target);
            !action.target.empty() && action.verb != ScriptVerb::swipe &&
            action.verb != ScriptVerb::key && !problem.empty()) {
            fail(action, problem);
        }
    }
}

bool ScriptPlayer::isFinished() const {
    return (next_ >= script_.actions.size() || !problems_.empty()) && planned_.empty();
}

void ScriptPlayer::fail(const ScriptAction& action, const std::string& cause) {
    problems_.push_back(script_.file + ":" + std::to_string(action.line) + ": " + cause);
}

GameObject* ScriptPlayer::widget(const ScriptAction& action) {
    GameObject* object = findScriptTarget(context_, action.target);
    if (object == nullptr) {
        fail(action, "no object for \"" + action.target + "\"");
    } else if (!object->activeInHierarchy()) {
        fail(action, "\"" + action.target + "\" (" + object->path() + ") is not active");
        object = nullptr;
    } else if (!widgetCentre(*object)) {
        fail(action, "\"" + action.target + "\" (" + object->path() + ") is not on a canvas");
        object = nullptr;
    }
    return object;
}

bool ScriptPlayer::isDue(const ScriptAction& action, const Runtime& runtime) {
    const Time& time = runtime.time();
    switch (action.timing) {
        case ScriptTiming::atGameTime:
            return time.time + 1e-9 >= action.seconds;
        case ScriptTiming::afterRealSeconds:
            return time.unscaledTime + 1e-9 >= lastActionRealSeconds + action.seconds;
        case ScriptTiming::atFrame:
            return time.frameCount + 1 >= action.frame;
        case ScriptTiming::whenTargetActive: {
            GameObject* object = findScriptTarget(context_, action.target);
            return object && object->activeInHierarchy();
        }
    }
    return true;
}

void ScriptPlayer::planPointerPath(Vector2 from, Vector2 to, long startFrame) {
    planned_.push_back({startFrame, -1, {InputEventKind::pointerDown, Key::none, from}});
    for (long step = 1; step < pathFrames; ++step) {
        float share = static_cast<float>(step) / static_cast<float>(pathFrames - 1);
        planned_.push_back({startFrame + step,
                            -1,
                            {InputEventKind::pointerMove, Key::none, from + (to - from) * share}});
    }
    planned_.push_back({startFrame + pathFrames, -1, {InputEventKind::pointerUp, Key::none, to}});
}

void ScriptPlayer::perform(const ScriptAction& action, const Runtime& runtime) {
    const long frame = runtime.time().frameCount + 1;  // the frame about to run
    lastActionRealSeconds = runtime.time().unscaledTime;
    auto now = [&](InputEventKind kind, Vector2 point, Key key = Key::none, int finger = 0) {
        planned_.push_back({frame, -1, {kind, key, point, finger}});
    };
    switch (action.verb) {
        case ScriptVerb::click:
        case ScriptVerb::press:
        case ScriptVerb::release:
        case ScriptVerb::hold: {
            GameObject* object = widget(action);
            if (!object) {
                return;
            }
            Vector2 centre = *widgetCentre(*object);
            if (action.verb != ScriptVerb::release) {
                now(InputEventKind::pointerMove, centre);
                now(InputEventKind::pointerDown, centre);
            }
            if (action.verb == ScriptVerb::click || action.verb == ScriptVerb::release) {
                // Input keeps a release that would undo this frame's press for the next frame.
                now(InputEventKind::pointerUp, centre);
            } else if (action.verb == ScriptVerb::hold) {
                planned_.push_back({0,
                                    lastActionRealSeconds + action.value,
                                    {InputEventKind::pointerUp, Key::none, centre}});
            }
            return;
        }
        case ScriptVerb::drag: {
            GameObject* object = widget(action);
            if (!object) {
                return;
            }
            auto from = sliderPoint(*object, std::nullopt);
            auto to = sliderPoint(*object, action.value);
            if (!from || !to) {
                fail(action, "\"" + action.target + "\" (" + object->path() + ") is no slider");
                return;
            }
            planPointerPath(*from, *to, frame);
            return;
        }
        case ScriptVerb::swipe: {
            float side =
                static_cast<float>(std::min(runtime.screenWidth(), runtime.screenHeight()));
            Vector2 centre{runtime.screenWidth() * 0.5f, runtime.screenHeight() * 0.5f};
            planPointerPath(
                centre, centre + swipeDirection(action.target) * (side * swipeLengthShare), frame);
            return;
        }
        case ScriptVerb::key:
            now(action.phase == ScriptPhase::up ? InputEventKind::keyUp : InputEventKind::keyDown,
                {}, keyFromName(action.target).value_or(Key::none));
            return;
        case ScriptVerb::pointer:
            now(pointerKind(action.phase), action.point);
            return;
        case ScriptVerb::touch:
            now(touchKind(action.phase), action.point, Key::none, action.finger);
            return;
    }
}

void ScriptPlayer::beforeFrame(Runtime& runtime) {
    Input* input = runtime.system<Input>();
    if (input == nullptr) {
        return;
    }
    // Hand over the events that are due, then start the next action once everything the one
    // before it planned has been handed over; several actions may start in one frame.
    const long frame = runtime.time().frameCount + 1;
    while (true) {
        while (!planned_.empty()) {
            const Planned& first = planned_.front();
            bool due = first.realSeconds >= 0
                           ? runtime.time().unscaledTime + 1e-9 >= first.realSeconds
                           : first.frame <= frame;
            if (!due) {
                break;
            }
            input->queue(first.event);
            planned_.pop_front();
        }
        if (!planned_.empty() || !problems_.empty() || next_ >= script_.actions.size() ||
            !isDue(script_.actions[next_], runtime)) {
            return;
        }
        perform(script_.actions[next_++], runtime);
    }
}

}  // namespace wakeline
