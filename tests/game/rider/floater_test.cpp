/*
 * Steps small scenes frame by frame and checks each floater's height against a sine of the
 * runtime's fixed time, worked out separately by the fixture. The scene tests load objects from
 * JSON, run a frame so that the components take their starting values, change a flag or a
 * position, then run on and compare. The fixture's formula reads the floater's present amplitude
 * and the present clock, so it has to be asked after the frame it is meant to describe. The last
 * test has no scene: it puts a list of asks to one BobWave and compares the answers with std::sin
 * bit for bit.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/math_functions.h"
#include "engine/math/same_bits.h"
#include "game/flow/game_handler.h"
#include "game/rider/animation_handler.h"
#include "game/rider/bob_wave.h"
#include "game/rider/floater.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

class FloaterTest : public RiderFixture {
  protected:
    GameHandler& game() { return component<GameHandler>("Game"); }
    // Where a floater that started at startHeight stands now.
    double bobbedHeight(float startHeight, const Floater& floater) {
        // The angle is time x pi x frequency, so frequency 1 takes 2 s for a full wave. With
        // amplitude 0.5 and a start height of 1, the floater stands at 1.5 after 0.5 s and is back
        // at 1 after 1 s.
        return startHeight +
               std::sin(runtime().time().fixedTime * math::piDouble * floater.frequency) *
                   floater.amplitude;
    }
};

// The jet ski carries the floater and its child the AnimationHandler. In this scene the floater's
// PlayerController is set, while the floaters without such a child further down leave it unset.
constexpr const char* riderOnJetSki = R"([
  {"name": "Game", "components": [{"type": "GameHandler"}]},
  {"name": "JetSki", "position": [2, 0.5, 3], "components": [{"type": "Floater"}],
   "children": [{"name": "Rider", "components": [{"type": "AnimationHandler"}]}]}
])";

TEST_F(FloaterTest, RiderFloaterStandsStillUntilTheRideStarts) {
    loadScene(riderOnJetSki);
    runFrames(20);
    const Vector3 before = find("JetSki").transform().position();
    EXPECT_FLOAT_EQ(before.y, 0.5f);
    EXPECT_FLOAT_EQ(component<Floater>("JetSki").amplitude, 0.5f);
    EXPECT_TRUE(component<Floater>("JetSki").PlayerController);

    // The wave runs on the fixed time, not on the time since the ride began. The 20 still frames
    // have therefore moved it on, and the jet ski steps straight to the wave's present height in
    // its first riding frame.
    game().StartGame = true;
    runFrames(1);
    const Floater& floater = component<Floater>("JetSki");
    EXPECT_NEAR(find("JetSki").transform().position().y, bobbedHeight(0.5f, floater), 1e-5);
    EXPECT_NE(find("JetSki").transform().position().y, 0.5f);
}

TEST_F(FloaterTest, RiderAmplitudeSwellsOnJumpsAndDecaysOneUnitPerSecond) {
    loadScene(riderOnJetSki);
    game().StartGame = true;
    Floater& floater = component<Floater>("JetSki");
    floater.JumpTrigger = true;
    // Moved away from 0.5 so that the value read after the frame must come from the jump and not
    // from the default.
    floater.amplitude = 0.1f;
    runFrames(1);
    EXPECT_FLOAT_EQ(floater.amplitude, 0.5f);

    floater.JumpTrigger = false;
    // The same steps the floater takes: down by the frame time while above 0.055, then 0.05.
    float expected = 0.5f;
    bool dippedBelowRest = false;
    for (int frame = 0; frame < 30; ++frame) {
        // With frames of 1/30 s the amplitude is 0.5 - 13/30 = 0.067 after 13 frames, still above
        // 0.055, so frame 14 takes it to 0.033 and frame 15 sets it to 0.05. The frame time is
        // read before the frame runs, which works because the frames are equally long.
        expected = expected > 0.055f ? expected - runtime().time().deltaTime : 0.05f;
        runFrames(1);
        EXPECT_FLOAT_EQ(floater.amplitude, expected) << "frame " << frame;
        dippedBelowRest = dippedBelowRest || floater.amplitude < 0.05f;
        EXPECT_NEAR(find("JetSki").transform().position().y, bobbedHeight(0.5f, floater), 1e-5);
    }
    EXPECT_TRUE(dippedBelowRest) << "one frame lands just below 0.055 and under the rest";
    EXPECT_FLOAT_EQ(floater.amplitude, 0.05f);
}

TEST_F(FloaterTest, OtherFloatersBobFromTheirFirstFrameAtEveryFrequency) {
    // There is no GameHandler here, so nothing starts a ride, and these floaters must bob without
    // one. At frequency 0 the sine is always 0, which keeps Still at its start height of 1.
    loadScene(R"([
      {"name": "Still", "position": [0, 1, 0],
       "components": [{"type": "Floater", "fields": {"frequency": 0}}]},
      {"name": "Slow", "position": [0, 1, 0],
       "components": [{"type": "Floater", "fields": {"frequency": 1, "amplitude": 0.3}}]},
      {"name": "Fast", "position": [0, 1, 0],
       "components": [{"type": "Floater", "fields": {"frequency": 2.5}}]}
    ])");
    // 90 frames are 3 s, one and a half waves at frequency 1, so both the rising and the falling
    // side are compared.
    for (int frame = 0; frame < 90; ++frame) {
        runFrames(1);
        for (const char* name : {"Still", "Slow", "Fast"}) {
            const Floater& floater = component<Floater>(name);
            EXPECT_FALSE(floater.PlayerController);
            EXPECT_NEAR(find(name).transform().position().y, bobbedHeight(1, floater), 1e-5)
                << name << " frame " << frame;
        }
    }
    EXPECT_FLOAT_EQ(find("Still").transform().position().y, 1);
    EXPECT_FLOAT_EQ(component<Floater>("Slow").amplitude, 0.3f);
}

TEST_F(FloaterTest, OnlyTheHeightIsDriven) {
    loadScene(R"([{"name": "Ball", "position": [1, 0, 1], "components": [{"type": "Floater"}]}])");
    runFrames(1);
    // The start height of 0 was taken in the first frame. The 9 written here is replaced by 0 plus
    // the bob in the next frame, while x and z stay as written.
    find("Ball").transform().setPosition({5, 9, -4});
    runFrames(1);
    const Vector3 position = find("Ball").transform().position();
    EXPECT_FLOAT_EQ(position.x, 5);
    EXPECT_FLOAT_EQ(position.z, -4);
    EXPECT_NEAR(position.y, bobbedHeight(0, component<Floater>("Ball")), 1e-5);
}

TEST_F(FloaterTest, ObstaclesDrawAnAmplitudeAndBeachBallsAnOrientationOnce) {
    std::string objects = "[";
    // With 24 draws, a spread between the lowest and the highest is all but certain if the
    // amplitudes are random. One shared amplitude would fail the last of the range checks.
    for (int index = 0; index < 24; ++index) {
        objects += std::string(index ? "," : "") + R"({"name": "Obstacle)" + std::to_string(index) +
                   R"(", "components": [{"type": "Floater", "fields": {"Obstacle": true}}]},)" +
                   R"({"name": "Ball)" + std::to_string(index) +
                   R"(", "components": [{"type": "Floater", "fields": {"BeachBall": true}}]})";
    }
    loadScene(objects + "]");
    runFrames(1);
    // Both start beyond the far end of the expected range of 0.05 to 0.2, so the first draw
    // replaces them both.
    float lowest = 1;
    float highest = 0;
    for (int index = 0; index < 24; ++index) {
        const float drawn = component<Floater>("Obstacle" + std::to_string(index)).amplitude;
        lowest = std::min(lowest, drawn);
        highest = std::max(highest, drawn);
        EXPECT_FLOAT_EQ(component<Floater>("Ball" + std::to_string(index)).amplitude, 0.5f);
        const Quaternion turn = find("Ball" + std::to_string(index)).transform().rotation();
        // The wide tolerance asks for a turn well away from identity, while the obstacles beside
        // the balls must keep theirs to within 0.001.
        EXPECT_FALSE(Quaternion::approximatelyEqual(turn, Quaternion::identity(), 0.5f));
        EXPECT_TRUE(Quaternion::approximatelyEqual(
            find("Obstacle" + std::to_string(index)).transform().rotation(), Quaternion::identity(),
            1e-3f));
    }
    EXPECT_GE(lowest, 0.05f);
    EXPECT_LE(highest, 0.2f);
    EXPECT_LT(lowest, highest);

    // Taken after the first frame and compared 30 frames later, so an amplitude or a turn drawn
    // afresh in a later frame would show.
    const float kept = component<Floater>("Obstacle0").amplitude;
    const Quaternion keptTurn = find("Ball0").transform().rotation();
    runFrames(30);
    EXPECT_FLOAT_EQ(component<Floater>("Obstacle0").amplitude, kept);
    EXPECT_EQ(find("Ball0").transform().rotation(), keptTurn);
}

// The shared sine must be the one each floater would take itself, bit for bit, whatever order
// the floaters of different frequencies ask in, however the clock moves between asks and when a
// floater's frequency changes under its kept place.
TEST(BobWaveTest, KeptSinesMatchTheFloatersOwnBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double nanTime = std::numeric_limits<double>::quiet_NaN();
    struct Ask {
        int floater;
        double fixedTime;
        float frequency;
    };
    // Zero and minus zero compare equal but give different bits: at time -0.5 the angle is -0 for
    // frequency 0 and +0 for -0.0f, and the sine keeps that sign. NaN is unequal even to itself,
    // so a lookup by equality never finds it. Other rows step the clock back from 0.06 to 0.04 or
    // bring a floater back with another frequency.
    std::vector<Ask> asks = {
        {0, 0.02, 1},   {1, 0.02, 0.8f},  {2, 0.02, 1},          {3, 0.02, 0.6f}, {1, 0.04, 0.8f},
        {0, 0.04, 1},   {2, 0.04, 1},     {0, 0.06, 1},          {2, 0.04, 1},    {3, 0.06, 0.6f},
        {0, -0.5, 0},   {1, -0.5, -0.0f}, {2, -0.5, 0},          {0, 0.5, nan},   {1, 0.5, nan},
        {1, 0.52, nan}, {2, 1e9, 2.5f},   {3, 1e9 + 0.02, 2.5f}, {0, nanTime, 1}, {2, nanTime, 1},
        {3, 0, 1},      {3, 0.02, 0.8f},  {1, 0.02, 0.6f},       {0, 0.02, 1},
    };
    // More frequencies than are kept: the ones past the list are taken afresh every time.
    for (int round = 0; round < 2; ++round) {
        // The frequencies run from 0.75 to 3.5 in steps of 0.25. With index % 4 a place meets
        // three of them in a round, so what it kept for the last one must not be returned for the
        // next.
        for (int index = 0; index < 12; ++index) {
            asks.push_back({index % 4, 0.1 * round, 0.25f * static_cast<float>(index + 3)});
        }
    }
    BobWave wave;
    // One place for each floater number, 0 to 3, kept through the whole list so that an outdated
    // place can show up in a later ask.
    std::vector<BobWave::Place> places(4);
    for (std::size_t index = 0; index < asks.size(); ++index) {
        const Ask& ask = asks[index];
        // The order and the types matter: time x pi x frequency in double from left to right, and
        // only the sine is narrowed to float. Another grouping can round differently and change
        // the last bit.
        const float own = static_cast<float>(
            std::sin(ask.fixedTime * math::piDouble * static_cast<double>(ask.frequency)));
        const float kept = wave.keptSine(ask.fixedTime, ask.frequency, places[ask.floater]);
        // The bits are compared because plain equality would reject matching NaNs and accept +0
        // for -0.
        EXPECT_TRUE(sameBits(kept, own))
            << "ask " << index << ": floater " << ask.floater << ", time " << ask.fixedTime
            << ", frequency " << ask.frequency;
        EXPECT_TRUE(sameBits(wave.keptSine(ask.fixedTime, ask.frequency), own))
            << "ask " << index << " without a place";
    }
}

}  // namespace
}  // namespace wakeline::testing
