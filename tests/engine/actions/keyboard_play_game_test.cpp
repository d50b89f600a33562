// The game's table of input actions against the real game scene: every key reaches the widget
// the game's content binds, as the mouse would, and a script's keys do the same.

#include <gtest/gtest.h>

#include "app/input_recorder.h"
#include "engine/actions/keyboard_player.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/flow/controller.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline {
namespace {

class KeyboardPlayGameTest : public testing::WholeGameTest {
  protected:
    std::unique_ptr<KeyboardPlayer> keys;

    void startWithKeys(std::vector<std::pair<std::string, int>> saved) {
        start(std::move(saved));
        keys = std::make_unique<KeyboardPlayer>(runtime(), session->context().registry,
                                                session->inputActions());
    }
    Input& input() { return *runtime().system<Input>(); }
    // A key as the window hands it on: to the input, and to keyboard play.
    void key(InputEventKind kind, Key which) {
        const InputEvent event{kind, which, {}, 0};
        input().queue(event);
        keys->keyEvent(input(), event);
    }
    void down(Key which) { key(InputEventKind::keyDown, which); }
    void up(Key which) { key(InputEventKind::keyUp, which); }
    void tap(Key key) {
        down(key);
        up(key);
    }
    // Frames as the window runs them: the keyboard acts before each.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            keys->beforeFrame(input(), session->fixedFrameSeconds());
            runFrames(1);
        }
    }
    // Ends the session and forgets its saved progress, so the next starts as this one did.
    void endWithNothingSaved() {
        keys.reset();
        session.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    Slider& steering() { return *runtime().findObjectOfType<Controller>()->m_Slider; }
};

TEST_F(KeyboardPlayGameTest, ReturnUpAndArrowsPlayALevel) {
    startWithKeys({{"LevelCount", 3}});
    clearCourse();
    tap(Key::returnKey);  // the menu's play, a tap over two frames
    frames(45);
    ASSERT_TRUE(game().StartGame);
    EXPECT_FALSE(isShowing("Canvas/MainPanel"));

    down(Key::up);
    frames(3);
    EXPECT_TRUE(ski().BoostSpeed);
    up(Key::up);
    frames(1);
    EXPECT_FALSE(ski().BoostSpeed);

    const float centre = steering().value();
    down(Key::right);
    frames(15);
    EXPECT_GT(steering().value(), centre + 5);
    up(Key::right);
    down(Key::left);
    frames(30);
    EXPECT_LT(steering().value(), centre - 5);
    up(Key::left);
}

TEST_F(KeyboardPlayGameTest, ReturnPressesTheTutorialHand) {
    startWithKeys({});
    tap(Key::returnKey);
    frames(3);
    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/HandTutorials"); }, 30));
    tap(Key::returnKey);
    frames(3);
    EXPECT_FALSE(isShowing("Canvas/HandTutorials"));
    EXPECT_EQ(runtime().timeScale(), 1);
}

// What the player would see of the ride, frame by frame, while keys are played.
struct RideFrame {
    bool boosting = false;
    float steeringValue = 0;
    bool operator==(const RideFrame&) const = default;
};

TEST_F(KeyboardPlayGameTest, AScriptsKeysRideExactlyAsTheWindowsKeys) {
    struct KeyAt {
        long frame;
        InputEventKind kind;
        Key key;
        const char* line;
    };
    // Up held over the whole stretch, right then left steering while it is.
    const KeyAt plan[] = {
        {80, InputEventKind::keyDown, Key::up, "frame 80 key down up"},
        {84, InputEventKind::keyDown, Key::right, "frame 84 key down right"},
        {96, InputEventKind::keyUp, Key::right, "frame 96 key up right"},
        {97, InputEventKind::keyDown, Key::left, "frame 97 key down left"},
        {120, InputEventKind::keyUp, Key::left, "frame 120 key up left"},
        {130, InputEventKind::keyUp, Key::up, "frame 130 key up up"},
    };
    constexpr long lastFrame = 140;
    auto ride = [&](bool byScript) {
        start({{"LevelCount", 3}});
        clearCourse();
        std::string script = "wait click #GameHandler.Started\n";
        if (byScript) {
            for (const KeyAt& step : plan) {
                script += std::string(step.line) + "\n";
            }
        }
        play(script);
        keys = std::make_unique<KeyboardPlayer>(runtime(), session->context().registry,
                                                session->inputActions());
        std::vector<RideFrame> seen;
        while (runtime().time().frameCount < lastFrame) {
            const long next = runtime().time().frameCount + 1;
            if (!byScript) {
                for (const KeyAt& step : plan) {
                    if (step.frame == next) {
                        key(step.kind, step.key);
                    }
                }
                keys->beforeFrame(input(), session->fixedFrameSeconds());
            }
            runFrames(1);
            if (next >= plan[0].frame) {
                seen.push_back({ski().BoostSpeed, steering().value()});
            }
        }
        EXPECT_TRUE(player->problems().empty());
        endWithNothingSaved();
        return seen;
    };
    const std::vector<RideFrame> window = ride(false);
    const std::vector<RideFrame> script = ride(true);
    ASSERT_EQ(window.size(), static_cast<std::size_t>(lastFrame - plan[0].frame + 1));
    // The keys did ride: up boosted, right and left moved the slider both ways.
    EXPECT_TRUE(window[10].boosting);
    EXPECT_GT(window[96 - 80].steeringValue, window[0].steeringValue + 5);
    EXPECT_LT(window[120 - 80].steeringValue, window[96 - 80].steeringValue - 5);
    EXPECT_FALSE(window.back().boosting);
    EXPECT_EQ(script, window);
}

// A recording holds the keys as raw keys and the fingers their actions made as touches, so the
// replay makes each finger once.
TEST_F(KeyboardPlayGameTest, ARecordingOfScriptedKeysReplaysTheSameRun) {
    const char* script = R"(wait click #GameHandler.Started
frame 80 key down up
frame 84 key down right
frame 96 key up right
frame 100 key down w
frame 101 key up w
frame 130 key up up
)";
    auto run = [&](const std::string& text, InputRecorder* recorder) {
        start({{"LevelCount", 3}});
        clearCourse();
        if (recorder != nullptr) {
            recorder->attach(input());
        }
        play(text);
        runFrames(150);
        EXPECT_TRUE(player->problems().empty());
        nlohmann::json report = session->report();
        report.erase("realSeconds");
        endWithNothingSaved();
        return report;
    };
    InputRecorder recorder;
    const nlohmann::json first = run(script, &recorder);
    EXPECT_NE(recorder.text().find("key down up raw"), std::string::npos);
    EXPECT_NE(recorder.text().find("touch begin 1000 "), std::string::npos);
    EXPECT_EQ(run(recorder.text(), nullptr), first);
}

TEST_F(KeyboardPlayGameTest, TheSessionsTableIsTheOneItsScriptsAndTheAutoplayRead) {
    start({});
    EXPECT_EQ(runtime().service<InputActions>(), &session->inputActions());
    EXPECT_EQ(session->inputActions().file(), "content/input/actions.json");
    EXPECT_EQ(session->inputActions().forKey(Key::up)->targets,
              std::vector<std::string>{"#GameHandler.OnMove"});
}

}  // namespace
}  // namespace wakeline
