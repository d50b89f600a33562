#include <string>

#include "app/autoplay.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "game/effects/screen_water_distortion.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// The effects where the shipped game scene puts them, in a level played through the real
// controls.
class GameSceneEffectsTest : public WholeGameTest {
  protected:
    const effects::ScreenWaterDistortion& drops() {
        return *runtime()
                    .scenes()
                    .activeScene()
                    ->findByPath("Main Camera")
                    ->getComponent<effects::ScreenWaterDistortion>();
    }
    std::size_t passes() { return runtime().system<RenderSystem>()->passesLastFrame().size(); }
    Vector3 positionOf(const std::string& path) {
        return runtime().scenes().activeScene()->findByPath(path)->transform().position();
    }
};

// Level 2 has a ramp: its landing brings the spray down, and with it drops on the lens, drawn as
// the camera's one full-screen pass, for the three real seconds the spray falls.
TEST_F(GameSceneEffectsTest, ALandingPutsDropsOnTheLensWhileTheSprayFalls) {
    start({{"LevelCount", 1}});
    runFrames(1);
    EXPECT_FALSE(drops().enabled());
    EXPECT_EQ(passes(), 0u);
    session->addDriver(std::make_unique<Autoplay>(session->context(), Autoplay::Mode::ride, 1));
    ASSERT_TRUE(runUntil([&] { return isShowing("RainParticle"); }, 60 * 30)) << "no landing";
    runFrames(1);
    EXPECT_TRUE(drops().enabled());
    EXPECT_EQ(passes(), 1u);
    const long shownFor = framesUntil([&] { return !isShowing("RainParticle"); }, 200);
    EXPECT_NEAR(shownFor, 3 * 30, 2);
    runFrames(1);
    EXPECT_FALSE(drops().enabled());
    EXPECT_EQ(passes(), 0u);
}

// The walker on the raft by the start paces its deck, and the finish gate's spinners turn.
TEST_F(GameSceneEffectsTest, TheDecorationsMoveOnTheirOwn) {
    start({{"LevelCount", 3}});
    runFrames(1);
    const Vector3 walker = positionOf("Levels/Level3/Raft/Walker");
    const Vector3 spinner = runtime()
                                .scenes()
                                .activeScene()
                                ->findByPath("Levels/Level3/Destination/SpinnerLeft")
                                ->transform()
                                .eulerAngles();
    runFrames(15);
    EXPECT_GT(std::abs(positionOf("Levels/Level3/Raft/Walker").x - walker.x), 0.2f);
    EXPECT_NE(runtime()
                  .scenes()
                  .activeScene()
                  ->findByPath("Levels/Level3/Destination/SpinnerLeft")
                  ->transform()
                  .eulerAngles(),
              spinner);
}

}  // namespace
}  // namespace wakeline::testing
