#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/input_script.h"
#include "engine/input/input_event.h"

namespace wakeline {

class Input;

// Plays an input script through the engine's Input, as a finger or a mouse would: widgets are
// pressed at the centre of their screen rect, so the interface's own hit testing decides what
// the press reaches. Each action waits for the one before it and for its own time or target.
// A target that is missing when its time comes ends the script with a problem naming the line.
class ScriptPlayer final : public FrameDriver {
  public:
    ScriptPlayer(const EngineContext& context, InputScript script);

    void beforeFrame(Runtime& runtime) override;
    bool isFinished() const override;

    // "file:line: cause" for each action that could not be played.
    const std::vector<std::string>& problems() const { return problems_; }
    std::size_t actionsDone() const { return next_; }

  private:
    // An input event due at a frame or at a real time, waiting to be queued.
    struct Planned {
        long frame = 0;           // queued before this frame runs (0: no frame condition)
        double realSeconds = -1;  // queued once the real time since start reaches it
        InputEvent event;
    };

    bool isDue(const ScriptAction& action, const Runtime& runtime);
    void perform(const ScriptAction& action, const Runtime& runtime);
    void planPointerPath(Vector2 from, Vector2 to, long startFrame);
    void fail(const ScriptAction& action, const std::string& cause);
    GameObject* widget(const ScriptAction& action);

    const EngineContext& context_;
    InputScript script_;
    std::size_t next_ = 0;
    double lastActionRealSeconds = 0;
    std::deque<Planned> planned_;
    std::vector<std::string> problems_;
};

}  // namespace wakeline
