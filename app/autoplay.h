#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_steering.h"
#include "app/game_session.h"
#include "app/human_steering.h"
#include "app/widget_input.h"
#include "engine/core/handle.h"

namespace wakeline {

class Controller;
class GameHandler;
class Shark;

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
// into the first obstacle instead, so a level fails through a real contact. In human mode it
// plays as a person would: it sees only what the screen shows, reacts after about 0.3 s and
// moves the slider at a thumb's speed (HumanSteering).
class Autoplay final : public FrameDriver {
  public:
    enum class Mode { ride, crash, human };

    // The seed varies the human mode's reactions.
    Autoplay(const EngineContext& context, Mode mode, int levels, std::uint64_t seed = 1);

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
    // The targets of the controls it presses, from the input actions.
    struct Controls {
        std::string play;
        std::string tutorialHand;
        std::string ride;
        std::string next;
        std::string tutorialDismiss;
        std::string steering;

        static Controls from(const EngineContext& context);
    };

    // Performs the action on the widget when given (found once per scene), else on its target.
    void act(const ScriptAction& action, const Runtime& runtime, GameObject* widget = nullptr);
    void playLevel(GameHandler& handler, const Runtime& runtime);
    void liftRideFinger(const Runtime& runtime);
    void steer(const Runtime& runtime);
    // The steering value the road ahead calls for (none: the slider is close enough already).
    std::optional<float> readRoad(const Runtime& runtime);
    // Human mode, every frame: what the player sees now, to act on after the reaction time.
    void watchRoad(const Runtime& runtime);
    // Whether to hold the ride control now: always, but in human mode only below a speed a
    // player can read the course at.
    bool wantsSpeed() const;
    // The controls it presses, in the order of the targets looked up for them.
    enum class Press { play, tutorialHand, ride, next, tutorialDismiss };
    // The widget a control's target names in the current scene, looked up once per scene.
    GameObject* control(Press press);
    bool isShowing(Press press);

    const EngineContext& context_;
    Mode mode_;
    int levels_;
    WidgetInput input_;
    Controls names_;
    Handle<GameHandler> handler_;  // the level being played
    double sceneStart_ = 0;
    bool resultTaken_ = false;
    bool holding_ = false;
    Vector2 holdPoint_{};
    Handle<Controller> controller_;
    // Where the normal modes last dragged the slider: they keep to it until the road calls for
    // clearly better, so they do not swing between two near-equal ways round.
    std::optional<float> steeredTo_;
    int framesSinceSteering_ = 0;
    int framesSinceAction_ = 0;
    Vector3 lastFollowerPosition_{};
    // The scene's sharks, gathered once per scene (they are part of the scene as loaded).
    std::vector<Handle<Shark>> sharks_;
    // Those of them still there, listed afresh for each look at the road (kept for the storage).
    std::vector<const Shark*> liveSharks_;
    // What the looks at the road keep between them (the course read once per scene).
    SteeringMemory steering_;
    HumanSteering human_;
    // Each control's widgets, slot for slot with Press, once found in the scene.
    std::array<std::vector<Handle<GameObject>>, 5> controls_;
    bool controlsFound_ = false;
    std::vector<LevelResult> results_;
    std::function<void(const LevelResult&)> listener_;
    std::string problem_;
};

}  // namespace wakeline
