// Screenshots of the real game in the window: the menu, the ride and the result panel. Each
// state is reached headless through the real widgets, then the window draws it; the picture is
// checked where the state shows: the expected panel's pixels stand out from what lies behind,
// and the level label's region holds letters.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/desktop_runner.h"
#include "backends/desktop/desktop_window.h"
#include "engine/render/camera.h"
#include "engine/render/rect.h"
#include "engine/render/texture2d.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_queries.h"
#include "tests/game/flow/game_fixture.h"

// As in the other window tests: the GL driver's exit leaks cannot be told from ours.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace wakeline::desktop {
namespace {

// The picture as the engine reads PNG files (row 0 at the bottom).
struct Shot {
    std::shared_ptr<Texture2D> image;
    int width = 0;
    int height = 0;
    Color at(int x, int y) const { return image->getPixel(x, y); }
};

float difference(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class GameScreenshotTest : public testing::WholeGameTest {
  protected:
    void SetUp() override {
        if (!DesktopWindow::isDisplayAvailable()) {
            GTEST_SKIP() << "no display to open a window on";
        }
    }

    Shot screenshot() {
        DesktopOptions options;
        options.screenshotFile = folder / "shot.png";
        options.screenshotFrames = 2;
        EXPECT_EQ(runDesktop(session->context(), options), 0);
        Shot shot;
        shot.image = Texture2D::loadPng(options.screenshotFile, "screenshot");
        shot.width = shot.image->width();
        shot.height = shot.image->height();
        return shot;
    }

    Rect rectOf(const std::string& path) {
        GameObject* object = runtime().scenes().activeScene()->findByPath(path);
        std::optional<Rect> rect = object ? screenRectOf(*object) : std::nullopt;
        EXPECT_TRUE(rect.has_value()) << path;
        return rect.value_or(Rect{});
    }

    // Most of the widget's image is drawn in its colour.
    void expectImageShows(const Shot& shot, const std::string& path) {
        SCOPED_TRACE(path);
        GameObject* object = runtime().scenes().activeScene()->findByPath(path);
        ASSERT_NE(object, nullptr);
        Image* image = object->getComponent<Image>();
        ASSERT_NE(image, nullptr);
        const Color expected = image->drawnColor();
        const Rect rect = rectOf(path);
        int matching = 0;
        int samples = 0;
        for (int y = static_cast<int>(rect.y) + 2; y < static_cast<int>(rect.yMax()) - 2; y += 3) {
            for (int x = static_cast<int>(rect.x) + 2; x < static_cast<int>(rect.xMax()) - 2;
                 x += 3) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
                    continue;
                }
                ++samples;
                // See-through images blend with what lies behind; opaque ones show their colour.
                matching +=
                    expected.a < 0.99f || difference(shot.at(x, y), expected) < 0.12f ? 1 : 0;
            }
        }
        ASSERT_GT(samples, 20);
        EXPECT_GT(matching, samples / 2);
    }

    // The label's region holds letters: pixels of the text's colour, and others.
    void expectLabelShows(const Shot& shot) {
        Text& label = *game().LevelCountText;
        const Rect rect = rectOf(label.gameObject().path());
        int letters = 0;
        int others = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.yMax()); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.xMax()); ++x) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
                    continue;
                }
                (difference(shot.at(x, y), label.drawnColor()) < 0.15f ? letters : others) += 1;
            }
        }
        EXPECT_GT(letters, 50) << label.text;
        EXPECT_GT(others, letters);
    }
};

TEST_F(GameScreenshotTest, MenuRideAndResultPanel) {
    // Level index 4: completing it offers no free gift, whose popup would dim the panel.
    start({{"LevelCount", 4}});
    clearCourse();
    runFrames(3);
    Shot menu = screenshot();
    ASSERT_EQ(menu.width, 540);
    expectImageShows(menu, "Canvas/MainPanel/PlayButton");
    expectLabelShows(menu);

    play(
        "at 0.1 click #GameHandler.Started\n"
        "wait press #GameHandler.OnMove\n");
    ASSERT_TRUE(runUntil([&] { return game().StartGame && ski().BoostSpeed; }, 200));
    runFrames(60);
    Shot ride = screenshot();
    EXPECT_FALSE(isShowing("Canvas/MainPanel"));
    expectLabelShows(ride);
    // Where the menu's play button was, the ride now shows the scene instead.
    const Rect play = rectOf("Canvas/MainPanel/PlayButton");
    const Color wasButton =
        menu.at(static_cast<int>(play.center().x), static_cast<int>(play.center().y));
    EXPECT_GT(
        difference(ride.at(static_cast<int>(play.center().x), static_cast<int>(play.center().y)),
                   wasButton),
        0.1f);

    ASSERT_TRUE(
        runUntil([&] { return isShowing("Canvas/LevelCompletedPanel/M_StateButton"); }, 4000));
    runFrames(30);
    Shot result = screenshot();
    expectImageShows(result, "Canvas/LevelCompletedPanel/M_StateButton");
    EXPECT_EQ(firstProblem(), "");
}

// Fine detail the sea cannot resolve towards the horizon shows as shimmering stripes (moiré):
// large second differences from row to row. The band just below the horizon must be smooth.
TEST_F(GameScreenshotTest, TheSeaBelowTheHorizonIsFreeOfStripes) {
    start({{"LevelCount", 4}});
    clearCourse();
    play(
        "at 0.1 click #GameHandler.Started\n"
        "wait press #GameHandler.OnMove\n");
    ASSERT_TRUE(runUntil([&] { return game().StartGame && ski().BoostSpeed; }, 200));
    runFrames(60);
    Shot ride = screenshot();
    const Camera& camera = *Camera::main(runtime());
    const Transform& view = camera.gameObject().transform();
    Vector3 ahead = view.position() + view.forward() * 1000.0f;
    ahead.y = 0;
    const Vector3 horizon = camera.worldToScreenPoint(ahead);
    ASSERT_GT(horizon.y, 100.0f);
    const int centre = static_cast<int>(horizon.x);
    float roughness = 0;
    int samples = 0;
    for (int y = static_cast<int>(horizon.y) - 70; y < static_cast<int>(horizon.y) - 8; ++y) {
        for (int x = std::max(centre - 120, 1); x < std::min(centre + 120, ride.width - 1); ++x) {
            const float green = ride.at(x, y).g;
            roughness += std::abs(ride.at(x, y - 1).g - 2 * green + ride.at(x, y + 1).g);
            ++samples;
        }
    }
    ASSERT_GT(samples, 1000);
    // Mean second difference in 0..1 units: about 0.07 with the stripes the sea once had.
    EXPECT_LT(roughness / static_cast<float>(samples), 0.015f);
}

}  // namespace
}  // namespace wakeline::desktop
