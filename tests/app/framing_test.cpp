#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/framing_monitor.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/script_player.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/flow/controller.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"

namespace wakeline {
namespace {

class FramingTest : public ::testing::Test {
  protected:
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("wakeline-framing-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ~FramingTest() override { std::filesystem::remove_all(scratch); }

    SessionSettings game(int levelIndex = 0) const {
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.saveFile = scratch / "progress.txt";
        settings.savedValues = {{"LevelCount", levelIndex}};
        return settings;
    }
};

// Holds the steering slider at one end, then the other, switching every two seconds of ride,
// as a player swinging at full lock does.
class FullLock final : public FrameDriver {
  public:
    void beforeFrame(Runtime&) override {
        const GameHandler* game = GameHandler::Instance.get();
        const SkiController* rig = SkiController::Instance.get();
        if (game == nullptr || rig == nullptr || !game->StartGame) {
            return;
        }
        Controller* controller = rig->gameObject().getComponentInChildren<Controller>();
        if (controller == nullptr || !controller->m_Slider) {
            return;
        }
        Slider& slider = *controller->m_Slider;
        const bool left = (frames_++ / 60) % 2 == 0;
        slider.setValue(left ? slider.minValue() : slider.maxValue());
    }
    bool isFinished() const override { return true; }

  private:
    long frames_ = 0;
};

// Every ride frame of nine autoplayed levels, from the tutorial through the wrap of the cycle,
// keeps the rider's head and the jet ski inside the picture.
TEST_F(FramingTest, TheRiderIsFramedInEveryRideFrameOfEveryAutoplayedLevel) {
    GameSession session(game());
    auto monitor = std::make_unique<FramingMonitor>();
    const FramingMonitor& framing = *monitor;
    session.addDriver(std::move(monitor));
    auto autoplay = std::make_unique<Autoplay>(session.context(), Autoplay::Mode::ride, 9);
    const Autoplay& played = *autoplay;
    session.addDriver(std::move(autoplay));
    ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 30 * 60 * 20));
    ASSERT_EQ(played.results().size(), 9u);
    EXPECT_GT(framing.rideFrames(), 3000);
    EXPECT_EQ(framing.framedFrames(), framing.rideFrames());
}

// Full lock both ways on every layout after the tutorial, until the level ends or the rider
// falls: the camera swings with the rider and keeps both in view.
TEST_F(FramingTest, TheRiderStaysFramedAtFullLockBothWays) {
    for (int layout = 1; layout < 8; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        GameSession session(game(layout));
        auto monitor = std::make_unique<FramingMonitor>();
        const FramingMonitor& framing = *monitor;
        session.addDriver(std::move(monitor));
        session.addDriver(std::make_unique<ScriptPlayer>(
            session.context(), parseInputScript("wait click #GameHandler.Started\n", "start")));
        session.addDriver(std::make_unique<FullLock>());
        ASSERT_TRUE(session.runUntil(
            [] {
                const GameHandler* handler = GameHandler::Instance.get();
                return handler != nullptr && (handler->LevelCompleted || handler->GameOver);
            },
            30 * 60 * 2));
        EXPECT_GT(framing.rideFrames(), 60);
        EXPECT_EQ(framing.framedFrames(), framing.rideFrames());
    }
}

// The check keeps the head it found: one put in its place, out of the picture, is the one it
// then watches.
TEST_F(FramingTest, AHeadPutInPlaceOfTheOldOneIsTheOneWatched) {
    GameSession session(game(1));
    auto monitor = std::make_unique<FramingMonitor>();
    const FramingMonitor& framing = *monitor;
    session.addDriver(std::move(monitor));
    session.addDriver(std::make_unique<ScriptPlayer>(
        session.context(), parseInputScript("wait click #GameHandler.Started\n", "start")));
    ASSERT_TRUE(session.runUntil([&] { return framing.lastWasRide(); }, 30 * 60));
    session.runFrames(10);
    ASSERT_TRUE(framing.lastWasRide());
    ASSERT_TRUE(framing.lastWasFramed());

    Transform* body = AnimationHandler::Instance->transform().find("Body");
    ASSERT_NE(body, nullptr);
    Transform* head = body->find("HeadMesh");
    ASSERT_NE(head, nullptr);
    session.runtime().destroyImmediate(head->gameObject());
    const Transform& view = Camera::main(session.runtime())->transform();
    GameObject& stranger = body->gameObject().scene().createObject("HeadMesh", body);
    stranger.transform().setPosition(view.position() - view.forward() * 50.0f);
    session.runFrames(1);
    EXPECT_TRUE(framing.lastWasRide());
    EXPECT_FALSE(framing.lastWasFramed());
}

}  // namespace
}  // namespace wakeline
