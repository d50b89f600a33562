// An input script played in a real window, as `wakeline --input` plays it there: the window's
// own events are handled every frame beside the script's, and its mouse moves over the window
// meanwhile, as a resting mouse reports itself when the window appears.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "backends/desktop/desktop_runner.h"
#include "backends/desktop/desktop_window.h"
#include "tests/game/flow/game_fixture.h"

// As in the other window tests: the GL driver's exit leaks cannot be told from ours.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace wakeline::desktop {
namespace {

class ScriptWindowTest : public testing::WholeGameTest {
  protected:
    void SetUp() override {
        if (!DesktopWindow::isDisplayAvailable()) {
            GTEST_SKIP() << "no display to open a window on";
        }
    }

    // Plays the session in the window until the ride starts or the frames run out; the window's
    // mouse moves between two points in the top corner, far from any button, every frame.
    int playInWindow(long maxFrames) {
        DesktopOptions options;
        options.keyboard = session->inputActions();
        options.beforeFrame = [&](Runtime&) {
            if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
                const int corner = session->frames() % 2 == 0 ? 10 : 20;
                SDL_WarpMouseInWindow(window, corner, corner);
            }
            session->beforeFrame();
        };
        options.finished = [&] { return game().StartGame || session->frames() >= maxFrames; };
        return runDesktop(session->context(), options);
    }
};

TEST_F(ScriptWindowTest, ScriptedClicksOnPlayStartTheRide) {
    struct Case {
        const char* script;
    };
    for (const Case& test : {Case{"wait click #GameHandler.Started\n"},
                             Case{"at 1 click Canvas/MainPanel/PlayButton\n"}}) {
        SCOPED_TRACE(test.script);
        start({{"LevelCount", 4}});
        play(test.script);
        ASSERT_EQ(playInWindow(300), 0);
        EXPECT_EQ(firstProblem(), "");
        EXPECT_TRUE(player->isFinished());
        EXPECT_TRUE(game().StartGame);
        EXPECT_FALSE(isShowing("Canvas/MainPanel"));
        session.reset();
    }
}

}  // namespace
}  // namespace wakeline::desktop
