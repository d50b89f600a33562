#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/input_script.h"
#include "app/widget_input.h"
#include "engine/actions/keyboard_player.h"

namespace wakeline {

// Plays an input script through the engine's Input (see WidgetInput). Each action waits for the
// one before it and for its own time or target. A target that is missing or inactive when its
// time comes ends the script with a problem naming the line. Keys are played as the desktop
// window plays them: the key, and the finger of its input action (the runtime's InputActions
// service), through the same KeyboardPlayer.
class ScriptPlayer final : public FrameDriver {
  public:
    ScriptPlayer(const EngineContext& context, InputScript script);

    void beforeFrame(Runtime& runtime) override;
    bool isFinished() const override;

    // "file:line: cause" for each action that could not be played.
    const std::vector<std::string>& problems() const { return problems_; }
    std::size_t actionsDone() const { return next_; }
    // At the end of a run: "file:line: cause" for the first action that never ran (its wait
    // target never became active, or its time never came), empty when every action ran or the
    // script already failed. A script whose actions did not all run is a failed script.
    std::string unfinishedProblem(const Runtime& runtime) const;

  private:
    bool isDue(const ScriptAction& action, const Runtime& runtime) const;
    void startActions(Runtime& runtime, Input& input);
    // A key with its input action's finger, as the window's keyboard play makes them.
    void playKey(const ScriptAction& action, Input& input);
    void fail(const ScriptAction& action, const std::string& cause);

    const EngineContext& context_;
    InputScript script_;
    WidgetInput input_;
    std::optional<KeyboardPlayer> keys_;
    std::size_t next_ = 0;
    double lastActionRealSeconds_ = 0;
    std::vector<std::string> problems_;
};

}  // namespace wakeline
