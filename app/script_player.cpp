/*
 * Runs a parsed script one action at a time from the hook before each frame. Widget targets are
 * checked at construction; after that startActions flushes planned events, tests whether the next
 * action is due and performs it through WidgetInput or, for keys, through the KeyboardPlayer. The
 * first problem stops further actions from starting, while events already planned are still handed
 * over.
 */
#include "app/script_player.h"

#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {

ScriptPlayer::ScriptPlayer(const EngineContext& context, InputScript script)
    : context_(context), script_(std::move(script)), input_(context) {
    // The keyboard player exists only if the runtime offers InputActions; otherwise scripted keys
    // go through WidgetInput as bare key events.
    if (const InputActions* actions = context_.runtime.service<InputActions>()) {
        keys_.emplace(context_.runtime, context_.registry, *actions);
    }
    for (const ScriptAction& action : script_.actions) {
        // For these verbs the target is no widget: a swipe stores its direction there and a key
        // its name, so the check's result is ignored.
        bool hasTarget = action.verb != ScriptVerb::swipe && action.verb != ScriptVerb::key &&
                         action.verb != ScriptVerb::pointer && action.verb != ScriptVerb::touch;
        if (std::string problem = checkWidgetTarget(context_.registry, action.target);
            hasTarget && !problem.empty()) {
            fail(action, problem);
        }
    }
}

// After a problem the remaining actions are given up, but the run still waits for planned events,
// so a finger that is down gets its planned release.
bool ScriptPlayer::isFinished() const {
    return (next_ >= script_.actions.size() || !problems_.empty()) && input_.idle() &&
           (!keys_ || keys_->idle());
}

void ScriptPlayer::fail(const ScriptAction& action, const std::string& cause) {
    problems_.push_back(script_.file + ":" + std::to_string(action.line) + ": " + cause);
}

bool ScriptPlayer::isDue(const ScriptAction& action, const Runtime& runtime) const {
    const Time& time = runtime.time();
    switch (action.timing) {
        case ScriptTiming::atGameTime:
            // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up
            // to 0.9999999999999999 in doubles, which would otherwise miss 1.0 by a frame.
            return time.time + 1e-9 >= action.seconds;
        case ScriptTiming::afterRealSeconds:
            // Counted from the moment the previous action started, not from when its events ended;
            // for the first action, from zero.
            return time.unscaledTime + 1e-9 >= lastActionRealSeconds_ + action.seconds;
        case ScriptTiming::atFrame:
            // The frame about to run is frameCount + 1, so an action for frame 10 starts when
            // frameCount is 9.
            return time.frameCount + 1 >= action.frame;
        case ScriptTiming::whenTargetActive: {
            // Looked up afresh at each test, since the object may appear later; a missing and an
            // inactive target both mean waiting.
            GameObject* object =
                findWidgetTarget(context_.runtime, context_.registry, action.target);
            return object && object->activeInHierarchy();
        }
    }
    return true;
}

std::string ScriptPlayer::unfinishedProblem(const Runtime& runtime) const {
    if (next_ >= script_.actions.size() || !problems_.empty()) {
        return {};
    }
    const ScriptAction& action = script_.actions[next_];
    std::string cause;
    if (action.timing == ScriptTiming::whenTargetActive) {
        cause = findWidgetTarget(context_.runtime, context_.registry, action.target)
                    ? "its target never became active"
                    : "its target never appeared";
    } else {
        cause = "its time never came";
    }
    // The blocked action counts too: with five actions and next_ at 3, two never ran.
    const std::size_t left = script_.actions.size() - next_;
    return script_.file + ":" + std::to_string(action.line) + ": the run ended after " +
           std::to_string(runtime.time().frameCount) + " frames before this action ran (" + cause +
           "); " + std::to_string(left) + (left == 1 ? " action" : " actions") + " never ran";
}

void ScriptPlayer::beforeFrame(Runtime& runtime) {
    Input* input = runtime.system<Input>();
    if (input == nullptr) {
        return;
    }
    startActions(runtime, *input);
    // Then the keys' fingers move on, as the window moves them after the frame's key events.
    if (keys_) {
        // The step comes from the target frame rate, 1/60 second at 60, and not from measured
        // time, so key play does not vary with the machine's speed.
        keys_->beforeFrame(*input, 1.0f / static_cast<float>(runtime.targetFrameRate()));
    }
}

void ScriptPlayer::startActions(Runtime& runtime, Input& input) {
    // Hand over the events that are due, then start the next action once everything the one
    // before it planned has been handed over; several actions may start in one frame.
    while (true) {
        // Flushing on each pass lets a click's events go out at once and the next action start in
        // the same frame; a drag leaves events for later frames, which ends the loop.
        input_.flush(runtime, input);
        if (!input_.idle() || !problems_.empty() || next_ >= script_.actions.size() ||
            !isDue(script_.actions[next_], runtime)) {
            return;
        }
        // Advanced before the action is performed, so a failed action is included in actionsDone.
        const ScriptAction& action = script_.actions[next_++];
        lastActionRealSeconds_ = runtime.time().unscaledTime;
        if (action.verb == ScriptVerb::key && !action.raw && keys_) {
            playKey(action, input);
        } else if (std::string problem = input_.perform(action, runtime); !problem.empty()) {
            fail(action, problem);
        }
    }
}

void ScriptPlayer::playKey(const ScriptAction& action, Input& input) {
    // Any phase but up counts as a press, and an unknown key name becomes Key::none.
    const InputEvent event{
        action.phase == ScriptPhase::up ? InputEventKind::keyUp : InputEventKind::keyDown,
        keyFromName(action.target).value_or(Key::none),
        {},
        0};
    input.queue(event);
    keys_->keyEvent(input, event);
}

}  // namespace wakeline
