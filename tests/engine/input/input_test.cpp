/*
 * Runs the input service inside a real engine, one frame at a time, and checks what polling
 * reports after each frame. Events are queued first and become visible only once the runtime has
 * run a frame, so the tests alternate between queueing, running a frame and reading. Many
 * expectations are short strings built by pointerState and keyState, which put held state, edges
 * and position into one comparison. The rule behind most of them is that a control shows at most
 * one edge per frame while the rest of the queue waits in order. The last test feeds such a
 * spread-out delivery back in and expects identical frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace wakeline {
namespace {

// The expectations count frames, not seconds, so the length only has to be the same plausible step
// throughout.
constexpr float frameSeconds = 1.0f / 30.0f;

// An engine with only the input module.
struct InputEngine {
    EngineContext engine{std::filesystem::temp_directory_path()};
    Input& input;

    // The comma expression registers the module before the service is looked up and dereferenced;
    // the lookup depends on that order. The engine member is declared above the reference, so it
    // is already built here and lives at least as long as the reference is used.
    InputEngine() : input((registerInputModule(engine), *engine.runtime.service<Input>())) {}
    void frame() { engine.runtime.runFrame(frameSeconds); }
};

// What one frame shows of the pointer and of the space key, for comparing frames.
std::string pointerState(const Input& input) {
    std::string state = input.pointerHeld() ? "held" : "free";
    if (input.pointerPressedThisFrame()) {
        state += "+pressed";
    }
    if (input.pointerReleasedThisFrame()) {
        state += "+released";
    }
    const Vector2 at = input.pointerPosition();
    // The casts drop any fraction, so (10, 20) reads "@10,20". Positions that differ by less than
    // a whole unit can look equal here, which is why the tests use whole coordinates.
    return state + "@" + std::to_string(static_cast<int>(at.x)) + "," +
           std::to_string(static_cast<int>(at.y));
}

// Same form as pointerState but without a position: a tap reads "held+down", then "free+up", then
// "free".
std::string keyState(const Input& input, Key key) {
    std::string state = input.getKey(key) ? "held" : "free";
    if (input.getKeyDown(key)) {
        state += "+down";
    }
    if (input.getKeyUp(key)) {
        state += "+up";
    }
    return state;
}

TEST(Input, QueuedEventsTakeEffectAtTheNextFrameOnly) {
    InputEngine engine;
    engine.input.keyDown(Key::space);
    engine.input.pointerDown({10, 20});
    // Both events are counted as pending, yet the getters still show the state from before them.
    EXPECT_FALSE(engine.input.getKey(Key::space));
    EXPECT_FALSE(engine.input.pointerHeld());
    EXPECT_EQ(engine.input.pendingCount(), 2u);

    engine.frame();
    EXPECT_EQ(keyState(engine.input, Key::space), "held+down");
    EXPECT_EQ(pointerState(engine.input), "held+pressed@10,20");
    // Nothing new is queued for this frame, so the edges disappear while held state and position
    // stay.
    engine.frame();
    EXPECT_EQ(keyState(engine.input, Key::space), "held");
    EXPECT_EQ(pointerState(engine.input), "held@10,20");
    EXPECT_EQ(engine.input.pendingCount(), 0u);
}

// Events queued before the first frame and what each following frame shows: an event that would
// undo an edge of the same frame waits for the next frame, with everything after it.
struct SequenceCase {
    const char* name;
    std::vector<InputEvent> events;
    std::vector<std::string> framesSeen;  // pointerState or keyState of space, per frame
    bool readsKey = false;
};

// GoogleTest finds this through the parameter's namespace and uses it to print the parameter, so a
// failure names the case.
void PrintTo(const SequenceCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

class InputSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(InputSequences, EachFrameHoldsAtMostOneEdgePerControl) {
    const SequenceCase& sequence = GetParam();
    InputEngine engine;
    for (const InputEvent& event : sequence.events) {
        // The whole sequence is queued before the first frame, so any spreading over frames comes
        // from the input and not from this test.
        engine.input.queue(event);
    }
    // The list of expected states also decides how many frames run; a trailing "free" entry checks
    // that an edge does not linger.
    for (std::size_t frame = 0; frame < sequence.framesSeen.size(); ++frame) {
        engine.frame();
        const std::string seen =
            sequence.readsKey ? keyState(engine.input, Key::space) : pointerState(engine.input);
        EXPECT_EQ(seen, sequence.framesSeen[frame]) << "frame " << frame + 1;
    }
}

using Kind = InputEventKind;
// Events list kind, key, position and finger, with trailing members left at their defaults. In
// TwoTapsTakeFourFrames the first release would undo the press of frame 1, so it waits for frame
// 2, the second press for frame 3 and its release for frame 4. A move is no edge, so in the
// pointer tap (5, 5) still lands in the press frame and only the release at (9, 9) waits. The
// lambda turns each name into the test's suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputSequences,
    ::testing::Values(
        SequenceCase{"KeyTapInOneReport",
                     {{Kind::keyDown, Key::space}, {Kind::keyUp, Key::space}},
                     {"held+down", "free+up", "free"},
                     true},
        SequenceCase{"KeyRepeatIsNoEdge",
                     {{Kind::keyDown, Key::space}, {Kind::keyDown, Key::space}},
                     {"held+down", "held", "held"},
                     true},
        SequenceCase{"ReleaseOfAKeyNotHeldIsIgnored", {{Kind::keyUp, Key::space}}, {"free"}, true},
        SequenceCase{"PointerTapMovesWithinItsPressFrame",
                     {{Kind::pointerDown, Key::none, {1, 1}},
                      {Kind::pointerMove, Key::none, {5, 5}},
                      {Kind::pointerUp, Key::none, {9, 9}}},
                     {"held+pressed@5,5", "free+released@9,9", "free@9,9"}},
        SequenceCase{
            "TwoTapsTakeFourFrames",
            {{Kind::pointerDown, Key::none, {1, 1}},
             {Kind::pointerUp, Key::none, {1, 1}},
             {Kind::pointerDown, Key::none, {2, 2}},
             {Kind::pointerUp, Key::none, {2, 2}}},
            {"held+pressed@1,1", "free+released@1,1", "held+pressed@2,2", "free+released@2,2"}},
        SequenceCase{"MovementAfterAReleaseWaitsForTheNextFrame",
                     {{Kind::pointerDown, Key::none, {1, 1}},
                      {Kind::pointerUp, Key::none, {5, 5}},
                      {Kind::pointerMove, Key::none, {9, 9}}},
                     {"held+pressed@1,1", "free+released@5,5", "free@9,9"}},
        SequenceCase{"MovementWithoutAPressOnlyMoves",
                     {{Kind::pointerMove, Key::none, {3, 4}}},
                     {"free@3,4"}},
        SequenceCase{
            "FingerTapDrivesThePointer",
            {{Kind::touchBegin, Key::none, {7, 8}, 0}, {Kind::touchEnd, Key::none, {7, 9}, 0}},
            {"held+pressed@7,8", "free+released@7,9"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Input, FirstFingerIsThePrimaryPointerUntilItLifts) {
    InputEngine engine;
    Input& input = engine.input;
    input.touchBegin(3, {100, 100});
    input.touchBegin(4, {500, 500});
    engine.frame();
    // Both fingers count as touches although only the first one drives the pointer.
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_EQ(pointerState(input), "held+pressed@100,100");

    // The second finger and the mouse do not move a pointer the first finger holds.
    input.touchMove(4, {600, 600});
    input.pointerMove({900, 900});
    input.pointerUp({900, 900});
    input.touchMove(3, {120, 140});
    engine.frame();
    EXPECT_EQ(pointerState(input), "held@120,140");

    // The lift carries its own position, which becomes the pointer's last one and stays after the
    // release.
    input.touchEnd(3, {130, 150});
    engine.frame();
    EXPECT_EQ(pointerState(input), "free+released@130,150");
    // The finger still down does not take over; a new finger after the lift would.
    input.touchMove(4, {610, 610});
    engine.frame();
    EXPECT_EQ(pointerState(input), "free@130,150");
}

TEST(Input, TouchPhasesAndMovementPerFrame) {
    InputEngine engine;
    Input& input = engine.input;
    input.touchBegin(1, {10, 10});
    // A move in the same frame as the touch's start updates the position but does not replace the
    // began phase.
    input.touchMove(1, {15, 10});
    engine.frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::began);
    EXPECT_EQ(input.touch(0).position, (Vector2{15, 10}));

    // Two moves in one frame add up: from (15, 10) by way of (20, 12) to (25, 14) gives a delta of
    // (10, 4).
    input.touchMove(1, {20, 12});
    input.touchMove(1, {25, 14});
    engine.frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(input.touch(0).deltaPosition, (Vector2{10, 4}));

    engine.frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::stationary);
    EXPECT_EQ(input.touch(0).deltaPosition, (Vector2{0, 0}));

    // An ended touch stays listed for one frame so that its phase can be read, and is gone in the
    // next.
    input.touchEnd(1, {25, 14});
    engine.frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::ended);
    engine.frame();
    EXPECT_EQ(input.touchCount(), 0);
}

// Frames count from 1. In a hand-written feed the number says when the event is queued; in a
// recording it says when the input applied it.
struct RecordedEvent {
    int frame;
    InputEvent event;
};

// Plays a session: before the frame numbered in each entry of feed, queues its events; returns
// the state every frame showed.
std::vector<std::string> play(const std::vector<RecordedEvent>& feed, int frames,
                              std::vector<RecordedEvent>* recording) {
    // Each call starts from a fresh engine, so a replay cannot inherit state from the live run.
    InputEngine engine;
    if (recording != nullptr) {
        // The observer keeps the raw pointer, so the vector must outlive the frames run here. It
        // is called with the frame in which the event takes effect, which may be later than the
        // one it was queued for.
        engine.input.setObserver([recording](int frame, const InputEvent& event) {
            recording->push_back({frame, event});
        });
    }
    std::vector<std::string> seen;
    for (int frame = 1; frame <= frames; ++frame) {
        // Scanning the whole feed for each frame keeps the feed's order among events of the same
        // frame.
        for (const RecordedEvent& entry : feed) {
            if (entry.frame == frame) {
                engine.input.queue(entry.event);
            }
        }
        engine.frame();
        // One string per frame holds pointer, key and touch count; the first live frame reads
        // "held+pressed@50,50 free 0".
        seen.push_back(pointerState(engine.input) + " " + keyState(engine.input, Key::w) + " " +
                       std::to_string(engine.input.touchCount()));
    }
    return seen;
}

TEST(Input, ARecordingReplaysTheSessionFrameByFrame) {
    // Bursts that the input spreads over later frames, as a backend would deliver them.
    const std::vector<RecordedEvent> live{
        {1, {Kind::pointerDown, Key::none, {50, 50}}},
        {1, {Kind::pointerUp, Key::none, {60, 50}}},
        {1, {Kind::pointerDown, Key::none, {70, 50}}},
        {1, {Kind::keyDown, Key::w}},
        {2, {Kind::keyUp, Key::w}},
        {4, {Kind::pointerMove, Key::none, {80, 90}}},
        {4, {Kind::pointerUp, Key::none, {80, 95}}},
        {5, {Kind::touchBegin, Key::none, {5, 5}, 2}},
        {5, {Kind::touchEnd, Key::none, {5, 6}, 2}},
    };
    std::vector<RecordedEvent> recording;
    const std::vector<std::string> original = play(live, 9, &recording);
    // Every event is observed once, none dropped or doubled. The test stops here on a mismatch
    // because the entries are indexed below.
    ASSERT_EQ(recording.size(), live.size());
    // The first release waited for frame 2, the second press (and the key after it) for frame 3,
    // the finger's lift for frame 6.
    EXPECT_EQ(recording[1].frame, 2);
    EXPECT_EQ(recording[2].frame, 3);
    EXPECT_EQ(recording.back().frame, 6);

    // The recording already has each event in the frame where it took effect, so the replay has
    // nothing left to postpone and must match all nine frames.
    EXPECT_EQ(play(recording, 9, nullptr), original);
}

}  // namespace
}  // namespace wakeline
