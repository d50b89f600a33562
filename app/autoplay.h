#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/widget_input.h"
#include "engine/core/handle.h"

namespace wakeline {

class Controller;
class GameHandler;

// How one level of an autoplay run ended.
struct LevelResult {
    int levelNumber = 0;  // as the level label shows it
    int levelIndex = 0;   // the layout played
    bool completed = false;
    int coins = 0;       // the balance once the level ended
    int rideCoins = 0;   // coins collected on the ride
    double seconds = 0;  // game time from the scene's start to the end of the level
};

// Plays the game scene by itself through the real interface: presses play (or the tutorial's
// hand), holds the ride control, steers around what lies ahead, dismisses tutorial panels,
// waits for the result panel and presses continue, level after level. In crash mode it steers
// into the first obstacle instead, so a level fails through a real contact.
class Autoplay final : public FrameDriver {
  public:
    enum class Mode { ride, crash };

    Autoplay(const EngineContext& context, Mode mode, int levels);

    void beforeFrame(Runtime& runtime) override;
    bool isFinished() const override;

    const std::vector<LevelResult>& results() const { return results_; }
    // Told of every level as it ends.
    void onLevel(std::function<void(const LevelResult&)> listener) {
        listener_ = std::move(listener);
    }
    // Why autoplay could not go on ("" while it can).
    const std::string& problem() const { return problem_; }

  private:
    // Performs the action on the widget when given (found once per scene), else on its target.
    void act(const ScriptAction& action, const Runtime& runtime, GameObject* widget = nullptr);
    void playLevel(GameHandler& handler, const Runtime& runtime);
    void liftRideFinger(const Runtime& runtime);
    void steer(const Runtime& runtime);
    // The widget a target names in the current scene, looked up once per scene.
    GameObject* control(const std::string& target);
    bool isShowing(const std::string& target);

    const EngineContext& context_;
    Mode mode_;
    int levels_;
    WidgetInput input_;
    Handle<GameHandler> handler_;  // the level being played
    double sceneStart_ = 0;
    bool resultTaken_ = false;
    bool holding_ = false;
    Vector2 holdPoint_{};
    Handle<Controller> controller_;
    int framesSinceSteering_ = 0;
    int framesSinceAction_ = 0;
    Vector3 lastFollowerPosition_{};
    std::map<std::string, std::vector<Handle<GameObject>>> controls_;
    std::vector<LevelResult> results_;
    std::function<void(const LevelResult&)> listener_;
    std::string problem_;
};

}  // namespace wakeline
