#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"

namespace wakeline {

// An input script: timed actions that go through the real input and interface, one per line.
//
//     # comments and blank lines are ignored
//     at 0.5 click Canvas/MainPanel/PlayButton  # at a game time (seconds since start)
//     wait press #GameHandler.OnMove            # as soon as the target is active
//     after 2 release #GameHandler.OnStop       # real seconds after the previous action
//     frame 120 pointer down 540 960            # at a frame number (what --record writes)
//
// A "#" standing alone after an action starts a comment to the end of the line.
//
// Actions:
//     click TARGET          pointer down on the widget's centre, up on the next frame
//     press TARGET          pointer down on the widget and held
//     release TARGET        pointer up over the widget
//     hold TARGET SECONDS   press, then release after that many real seconds
//     drag TARGET VALUE     drag a slider's handle to the point of that value and let go
//     swipe DIRECTION       a quick drag from the screen centre: up, up-left, up-right or down
//     key down|up KEY       a key (keypad-enter, space, return, escape, up, down, left, right,
//                           a letter or a digit), played as the window plays it: the key itself,
//                           and the finger of its input action (content/input/actions.json:
//                           up holds the ride control, left and right steer, w and s swipe)
//     key down|up KEY raw   the key alone, without its action's finger (what --record writes,
//                           as it records those fingers too)
//     pointer down|move|up X Y        the primary pointer at a screen point (pixels, origin
//                                     bottom left)
//     touch begin|move|end FINGER X Y  a finger
//
// A TARGET is an object path from a scene root (Canvas/MainPanel/PlayButton), @Class.Field (the
// object that reference field of a Class behaviour points to) or #Class.Operation (the widget whose
// click or pointer binding calls that operation of a Class behaviour).
//
// Actions run in order: each waits for the one before it.
enum class ScriptTiming { atGameTime, afterRealSeconds, atFrame, whenTargetActive };
enum class ScriptVerb { click, press, release, hold, drag, swipe, key, pointer, touch };
enum class ScriptPhase { down, move, up };

struct ScriptAction {
    int line = 0;
    ScriptTiming timing = ScriptTiming::atGameTime;
    double seconds = 0;  // at / after
    long frame = 0;      // frame
    ScriptVerb verb = ScriptVerb::click;
    std::string target;  // widget target, key name or swipe direction
    ScriptPhase phase = ScriptPhase::down;
    float value = 0;   // drag value, hold seconds
    Vector2 point{};   // pointer, touch
    int finger = 0;    // touch; drags and swipes with a finger other than 0 use that finger
    bool raw = false;  // key: without its input action's finger
};

struct InputScript {
    std::string file;
    std::vector<ScriptAction> actions;
};

// Throws ContentError "file:line: cause" for a line it cannot read.
InputScript parseInputScript(std::string_view text, const std::string& file);
InputScript loadInputScript(const std::string& file);

// One action as a script line; parseInputScript reads it back to the same action.
std::string formatScriptAction(const ScriptAction& action);

bool isSwipeDirectionName(std::string_view name);

}  // namespace wakeline
