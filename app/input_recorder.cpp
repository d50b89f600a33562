/*
 * Turns input events into lines of input script text: attach hooks the recorder to an Input, and
 * each event that arrives is formatted by formatEvent and added to the text.
 */
#include "app/input_recorder.h"

#include "app/input_script.h"
#include "engine/input/input.h"
#include "engine/input/key.h"

namespace wakeline {

// Builds a ScriptAction and leaves the wording to formatScriptAction, so recordings use the
// script's own format. A touchBegin at frame 12, for example, becomes a touch action with phase
// down, timed at frame 12.
std::string InputRecorder::formatEvent(int frame, const InputEvent& event) {
    ScriptAction action;
    action.timing = ScriptTiming::atFrame;
    action.frame = frame;
    action.point = event.position;
    action.finger = event.touchId;
    switch (event.kind) {
        case InputEventKind::keyDown:
        case InputEventKind::keyUp:
            action.verb = ScriptVerb::key;
            action.phase =
                event.kind == InputEventKind::keyDown ? ScriptPhase::down : ScriptPhase::up;
            // Keys are recorded by name, not by number.
            action.target = std::string(keyName(event.key));
            // The fingers a key's input action made are recorded as touches of their own.
            action.raw = true;
            break;
        case InputEventKind::pointerDown:
        case InputEventKind::pointerMove:
        case InputEventKind::pointerUp:
            action.verb = ScriptVerb::pointer;
            action.phase = event.kind == InputEventKind::pointerDown   ? ScriptPhase::down
                           : event.kind == InputEventKind::pointerMove ? ScriptPhase::move
                                                                       : ScriptPhase::up;
            break;
        case InputEventKind::touchBegin:
        case InputEventKind::touchMove:
        case InputEventKind::touchEnd:
            action.verb = ScriptVerb::touch;
            action.phase = event.kind == InputEventKind::touchBegin  ? ScriptPhase::down
                           : event.kind == InputEventKind::touchMove ? ScriptPhase::move
                                                                     : ScriptPhase::up;
            break;
    }
    return formatScriptAction(action);
}

void InputRecorder::attach(Input& input) {
    // The observer keeps a pointer to this recorder, so the recorder must stay at the same address
    // while events arrive.
    input.setObserver(
        [this](int frame, const InputEvent& event) { text_ += formatEvent(frame, event) + "\n"; });
}

}  // namespace wakeline
