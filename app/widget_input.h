#pragma once

#include <deque>
#include <string>

#include "app/input_script.h"
#include "engine/input/input_event.h"

namespace wakeline {

struct EngineContext;
class GameObject;
class Input;
class Runtime;

// Turns one scripted action into the input events a finger or a mouse would make, and hands
// them to the engine's Input when they are due: widgets are pressed at the centre of their
// screen rect, so the interface's own hit testing decides what a press reaches. Input scripts
// and the autoplay act through it.
class WidgetInput {
  public:
    explicit WidgetInput(const EngineContext& context) : context_(context) {}

    // Plans the action's events from now on; the cause when it cannot ("" when it can).
    std::string perform(const ScriptAction& action, const Runtime& runtime);
    // The same for a widget the caller has already found (the action's target is then only
    // used in messages).
    std::string performOn(GameObject* widget, const ScriptAction& action, const Runtime& runtime);
    // Hands every due event to the input.
    void flush(const Runtime& runtime, Input& input);
    // Whether every planned event has been handed over.
    bool idle() const { return planned_.empty(); }

  private:
    // An input event due at a frame or at a real time, waiting to be queued.
    struct Planned {
        long frame = 0;           // queued before this frame runs
        double realSeconds = -1;  // when not negative: queued once the real time reaches it
        InputEvent event;
    };

    // The active widget the action names, or the cause why there is none.
    GameObject* widget(const ScriptAction& action, std::string& problem) const;
    void planPointerPath(Vector2 from, Vector2 to, long startFrame, int finger);

    const EngineContext& context_;
    std::deque<Planned> planned_;
};

}  // namespace wakeline
