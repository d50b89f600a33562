// The tutorial level's lessons come while there is time to act on them: when a lesson freezes
// the ride, the next obstacle is still at least three seconds away at cruising speed.

#include <limits>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/rider/animation_handler.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// Obstacles carry this physics layer.
constexpr int obstacleLayer = 9;
constexpr float secondsToAct = 3;

class LessonTimingTest : public WholeGameTest {
  protected:
    // Distance along the course (+z on the tutorial level) from the rider to the nearest
    // obstacle still ahead of it.
    float nearestObstacleAhead() {
        const float rider = AnimationHandler::Instance->transform().position().z;
        float nearest = std::numeric_limits<float>::max();
        for (const auto& object : runtime().scenes().activeScene()->objects()) {
            if (object->layer() == obstacleLayer && object->activeInHierarchy()) {
                const float ahead = object->transform().position().z - rider;
                if (ahead > 0) {
                    nearest = std::min(nearest, ahead);
                }
            }
        }
        return nearest;
    }
};

TEST_F(LessonTimingTest, EveryLessonLeavesTimeToActBeforeTheNextObstacle) {
    start();
    session->addDriver(std::make_unique<Autoplay>(session->context(), Autoplay::Mode::ride, 1));
    const std::vector<std::string> lessons = {"Canvas/HoldPanel", "Canvas/SteerPanel",
                                              "Canvas/SwipePanel"};
    std::vector<std::string> seen;
    const float reach = secondsToAct * ski().MinSpeed;
    ASSERT_TRUE(runUntil(
        [&] {
            for (const std::string& lesson : lessons) {
                if (isShowing(lesson) && (seen.empty() || seen.back() != lesson)) {
                    seen.push_back(lesson);
                    EXPECT_GE(nearestObstacleAhead(), reach) << lesson;
                }
            }
            return game().LevelCompleted || game().GameOver;
        },
        30 * 60));
    EXPECT_EQ(seen, lessons) << "each lesson shows once, in order";
    EXPECT_TRUE(game().LevelCompleted);
}

}  // namespace
}  // namespace wakeline::testing
