/*
 * Drives a HumanSteering through simulated slider drags at thirty frames a second and checks its
 * delay, its speed and its choice of target. Each test queues targets with decide(), then play()
 * calls move() frame after frame and feeds the returned value back as the slider's position. Time
 * is a number passed in, so no clock or game session is needed.
 */
#include "app/human_steering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wakeline {
namespace {

constexpr double frame = 1.0 / 30;

// Drags the slider as the steering says, frame by frame, from `from` until `seconds` have passed;
// returns the value reached and the first time it moved.
struct Played {
    float value = 0;
    // Stays negative until something moves, which is how play() recognises the first move.
    double firstMove = -1;
    float fastest = 0;  // slider units per second between two moves
};

Played play(HumanSteering& steering, float from, double seconds) {
    Played played{from};
    double lastMove = -1;
    for (double now = 0; now <= seconds; now += frame) {
        if (auto value = steering.move(now, played.value)) {
            if (played.firstMove < 0) {
                played.firstMove = now;
            }
            // The first move has no earlier one to measure from. The gap runs from the last move,
            // not the last frame, so frames without a move count as time.
            if (lastMove >= 0) {
                played.fastest = std::max(played.fastest,
                                          std::fabs(*value - played.value) / static_cast<float>(now - lastMove));
            }
            lastMove = now;
            played.value = *value;
        }
    }
    return played;
}

TEST(HumanSteering, ActsOnlyAfterItsReactionTimeAndAtAThumbsSpeed) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        HumanSteering steering(seed);
        steering.decide(0, 210.0f);
        const Played played = play(steering, 180, 2);
        EXPECT_GE(played.firstMove,
                  HumanSteering::reactionSeconds - HumanSteering::reactionSpread - 1e-9);
        // Moves land on frame ticks, so a reaction may show up to one frame late.
        EXPECT_LE(played.firstMove,
                  HumanSteering::reactionSeconds + HumanSteering::reactionSpread + frame);
        EXPECT_FLOAT_EQ(played.value, 210) << "it gets there in the end";
        EXPECT_LE(played.fastest, HumanSteering::fingerSpeed * 1.001f);
    }
}

TEST(HumanSteering, TheLatestDecisionReactedToWinsAndSmallMovesAreLeftAlone) {
    HumanSteering steering(1);
    steering.decide(0, 150.0f);
    steering.decide(0.1, 200.0f);
    steering.decide(0.2, std::nullopt);  // nothing new seen
    EXPECT_FLOAT_EQ(play(steering, 180, 2).value, 200);

    HumanSteering small(1);
    // One unit away from 180 is too little to act on.
    small.decide(0, 181.0f);
    EXPECT_FLOAT_EQ(play(small, 180, 2).value, 180);

    HumanSteering forgetting(1);
    forgetting.decide(0, 150.0f);
    forgetting.reset();
    EXPECT_FLOAT_EQ(play(forgetting, 180, 2).value, 180) << "a new level starts unplanned";
}

}  // namespace
}  // namespace wakeline
