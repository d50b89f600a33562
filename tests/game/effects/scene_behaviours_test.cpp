/*
 * Loads small scenes from inline JSON and templates, steps them by frames of 1/30 s and reads what
 * the behaviours did to particle systems, transforms and animators. Changes made between frames,
 * such as a slider value, a speed or the time scale, take effect when runFrames() runs, so the
 * checks come after it. Frame counts carry meaning: the five-second removal and the walker's turn
 * are both placed by counting frames.
 */
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/slider.h"
#include "game/effects/auto_rotate.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

class SceneBehavioursTest : public RiderFixture {
  protected:
    SceneBehavioursTest() = default;
    bool exists(const std::string& path) {
        return runtime().scenes().activeScene()->findByPath(path) != nullptr;
    }
};

TEST_F(SceneBehavioursTest, TheSliderSteersTheOrbitOfTheOwnParticleSystem) {
    // m_Particle names another system in the scene; the own one replaces it before the first
    // frame.
    loadScene(R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
         {"name": "Slider", "components": [{"type": "Slider", "id": "slider",
            "fields": {"minValue": 0, "maxValue": 360, "value": 180}}]}]},
      {"name": "Other", "components": [{"type": "ParticleSystem", "id": "other"}]},
      {"name": "Steered", "components": [
         {"type": "ParticleSystem", "fields": {"velocityOverLifetime": {"orbitalY": 90}}},
         {"type": "Particle", "fields": {"m_Particle": {"ref": "other"},
                                         "m_Slider": {"ref": "slider"}}}]}])");
    Slider& slider = component<Slider>("Canvas/Slider");
    const ParticleSystem& steered = component<ParticleSystem>("Steered");
    const ParticleSystem& other = component<ParticleSystem>("Other");
    struct Case {
        float sliderValue;
        float multiplier;
    };
    // The multiplier is (180 - value) / 40: 100 gives 80 / 40 = 2 and 200 gives -20 / 40 = -0.5.
    // At the middle, 180, the orbit stands still, and past it the direction reverses.
    for (const Case entry : {Case{180, 0}, Case{100, 2}, Case{260, -2}, Case{200, -0.5f}}) {
        SCOPED_TRACE(entry.sliderValue);
        slider.setValue(entry.sliderValue);
        runFrames(1);
        EXPECT_FLOAT_EQ(steered.velocityOverLifetime.orbitalYMultiplier, entry.multiplier);
        EXPECT_FLOAT_EQ(steered.velocityOverLifetime.orbitalDegreesPerSecond().y,
                        90 * entry.multiplier);
    }
    EXPECT_EQ(other.velocityOverLifetime.orbitalYMultiplier, 1) << "the named system is left be";
}

TEST_F(SceneBehavioursTest, AClearParticleObjectIsGoneFiveSecondsAfterItsFirstFrame) {
    loadScene(R"([
      {"name": "Burst", "template": "templates/effects/spray_burst.json"},
      {"name": "Splash", "template": "templates/world/splash.json"},
      {"name": "Loaded", "components": [{"type": "ClearParticle"}, {"type": "AutoRotate"}],
       "children": [{"name": "Child"}]},
      {"name": "Stays"}])");
    runFrames(1);  // the first frame
    // With the frame before, 150 frames have run, but just 149 / 30 = 4.97 s have passed since the
    // first one, so everything must still be there.
    runFrames(149);
    EXPECT_TRUE(exists("Burst"));
    EXPECT_TRUE(exists("Splash"));
    EXPECT_TRUE(exists("Loaded/Child"));
    runFrames(1);  // 5 s after the first frame
    EXPECT_FALSE(exists("Burst"));
    EXPECT_FALSE(exists("Splash")) << "the landing splash the riders copy";
    EXPECT_FALSE(exists("Loaded")) << "whatever else it carries";
    EXPECT_FALSE(exists("Loaded/Child"));
    EXPECT_TRUE(exists("Stays"));
}

TEST_F(SceneBehavioursTest, AutoRotateTurnsAboutItsOwnXAndYAxes) {
    // The tilt is what tells the axes apart: from an unrotated start, turning about own or world
    // axes would give the same result.
    loadScene(R"([{"name": "Spinner", "rotation": [0, 40, 20],
                   "components": [{"type": "AutoRotate"}]}])");
    Transform& spinner = find("Spinner").transform();
    const Quaternion start = spinner.rotation();
    runFrames(1);  // 30 degrees per second for 1/30 s
    // Multiplying the step on the right turns about the spinner's own axes, on the left about the
    // world's.
    EXPECT_TRUE(Quaternion::approximatelyEqual(spinner.rotation(),
                                               start * Quaternion::fromEuler(1, 1, 0), 1e-3f));
    EXPECT_FALSE(Quaternion::approximatelyEqual(spinner.rotation(),
                                                Quaternion::fromEuler(1, 1, 0) * start, 1e-1f))
        << "not about the world axes";

    runtime().setTimeScale(0);
    const Quaternion frozen = spinner.rotation();
    runFrames(10);
    EXPECT_EQ(spinner.rotation(), frozen);

    // A new rate turns by the new step at once.
    runtime().setTimeScale(1);
    // 90 degrees per second for 1/30 s is a step of 3 degrees, measured from the rotation held
    // while time stood still.
    component<effects::AutoRotate>("Spinner").m_Speed = 90;
    runFrames(1);
    EXPECT_TRUE(Quaternion::approximatelyEqual(spinner.rotation(),
                                               frozen * Quaternion::fromEuler(3, 3, 0), 1e-4f));
}

TEST_F(SceneBehavioursTest, TheWalkerSwingsAlongXAndSaysWhichWayItGoes) {
    loadScene(R"([
      {"name": "Right", "template": "templates/effects/walker.json", "position": [3, 0.5, 2]},
      {"name": "Left", "template": "templates/effects/walker.json", "position": [-3, 0, 0]}])");
    Animator& right = component<Animator>("Right");
    Animator& left = component<Animator>("Left");
    Transform& walker = find("Right").transform();

    // The first frame compares with x = 0: "Dir" follows the sign of the start, although both
    // walk towards +x at first.
    runFrames(1);
    EXPECT_EQ(right.getInteger("Dir"), 2);
    EXPECT_EQ(left.getInteger("Dir"), 1);
    // The second frame compares with the first frame's x, which has grown since, so the left
    // walker now reports 2 as well.
    runFrames(1);
    EXPECT_EQ(left.getInteger("Dir"), 2);
    // The swing follows game time: a sine of amplitude 1 around the starting x of 3, with y and z
    // left alone.
    const float t = static_cast<float>(runtime().time().time);
    EXPECT_NEAR(walker.position().x, 3 + std::sin(t), 1e-5);
    EXPECT_EQ(walker.position().y, 0.5f);
    EXPECT_EQ(walker.position().z, 2);

    // Past the turn at t = pi / 2 the walk goes back towards -x.
    runFrames(50);
    // 52 frames put the time near 1.7 s, past pi / 2 at about 1.57, so x is falling.
    EXPECT_EQ(right.getInteger("Dir"), 1);
    EXPECT_EQ(right.currentStateName(), "WalkLeft");

    // Time stands still: so do the walker and its direction.
    runtime().setTimeScale(0);
    // With x unchanged between frames there is no movement to follow, and "Dir" keeps its last
    // value.
    const float frozenX = walker.position().x;
    runFrames(5);
    EXPECT_EQ(walker.position().x, frozenX);
    EXPECT_EQ(right.getInteger("Dir"), 1);
}

}  // namespace
}  // namespace wakeline::testing
