// The default key mapping against the real game scene: every key reaches the widget the game's
// content binds, as the mouse would.

#include <gtest/gtest.h>

#include "backends/common/keyboard_player.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/flow/controller.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::backend {
namespace {

class KeyboardPlayGameTest : public testing::WholeGameTest {
  protected:
    std::unique_ptr<KeyboardPlayer> keys;

    void startWithKeys(std::vector<std::pair<std::string, int>> saved) {
        start(std::move(saved));
        keys = std::make_unique<KeyboardPlayer>(runtime(), session->context().registry,
                                                defaultKeyboardMapping());
    }
    Input& input() { return *runtime().system<Input>(); }
    void down(Key key) { keys->keyEvent(input(), {InputEventKind::keyDown, key, {}, 0}); }
    void up(Key key) { keys->keyEvent(input(), {InputEventKind::keyUp, key, {}, 0}); }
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

}  // namespace
}  // namespace wakeline::backend
