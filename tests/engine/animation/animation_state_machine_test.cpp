/*
 * Drives an animation state machine through small JSON graphs and checks the state, clip weights,
 * fired events, reports and blended pose that come out. A test describes its graph, passes it to
 * the fixture's start(), sets parameters, and then steps time with the fixture's update(), which
 * hands back the operations of the events fired in that step. Messages from the machine gather in
 * one list that the tests compare as a whole. The time steps are sums of binary fractions such as
 * 0.125 and 0.25, so times that must land exactly on an event, an exit time or a crossfade weight
 * do so without rounding error.
 */
#include "engine/animation/animation_state_machine.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/animation/animation_test_clips.h"

namespace wakeline {
namespace {

using nlohmann::json;
using testing::ClipLibrary;

// Clips used by the graphs below: "idle" loops over 1 s with events at 0 and 0.5, "flip" plays
// 0.5 s once with events at 0.25 and 0.5, "run" loops over 1 s, "hit" plays 1 s with an event at 0;
// "raise" moves Body up by 2 units over 1 s, "tilt" turns Body 90 degrees about x over 1 s.
ClipLibrary library() {
    ClipLibrary clips;
    auto event = [](float time, const char* operation) {
        return json{{"time", time}, {"operation", operation}};
    };
    // The keys lie at 0 and 1 s, so the value at time t is the fraction t of the way between them:
    // at 0.5 s "raise" gives y = 1 and "tilt" gives 45 degrees.
    auto track = [](const char* property, json from, json to) {
        return json{{"target", "Body"},
                    {"property", property},
                    {"keys", {{{"time", 0}, {"value", from}}, {{"time", 1}, {"value", to}}}}};
    };
    clips.add("animation/idle.json",
              {{"name", "Idle"},
               {"lengthSeconds", 1},
               {"loop", true},
               {"events", {event(0, "IdleStart"), event(0.5, "IdleMiddle")}}});
    // The name inside the clip is separate from its file and from the state that plays it. Tests
    // on clip names expect this inner name, tests on state names the one in the graph.
    clips.add("animation/flip.json", {{"name", "Jumping"},
                                      {"lengthSeconds", 0.5},
                                      {"events", {event(0.25, "Spin"), event(0.5, "Land")}}});
    clips.add("animation/hit.json",
              {{"name", "Hit"}, {"lengthSeconds", 1}, {"events", {event(0, "HitStart")}}});
    // This clip reports itself as "run" in lower case, while the state playing it is "Run"; the
    // crossfade tests rely on that difference to tell clip names from state names.
    clips.addPlain("run", 1, true);
    clips.add("animation/raise.json", {{"name", "Raise"},
                                       {"lengthSeconds", 1},
                                       {"tracks", {track("localPosition", {0, 0, 0}, {0, 2, 0})}}});
    clips.add("animation/tilt.json", {{"name", "Tilt"},
                                      {"lengthSeconds", 1},
                                      {"tracks", {track("localRotation", {0, 0, 0}, {90, 0, 0})}}});
    return clips;
}

// A one-layer graph over the states Idle, Flip, Run and Hit with the parameters Speed (float),
// Dir (int), IsSlide (bool) and IsFlipping (trigger); transitions are given per state name.
json oneLayer(const json& transitions, const json& anyState = json::array()) {
    // The order of the states matters: Idle comes first and is where a layer starts when the graph
    // names no default state, and tests reach Flip by its index 1.
    json states = json::array();
    for (const char* name : {"Idle", "Flip", "Run", "Hit"}) {
        std::string clip = name == std::string("Flip") ? "flip" : name;
        for (char& character : clip) {
            // Lowercasing the state name yields the file name, so "Run" becomes
            // "animation/run.json". A state added to the list above needs a clip in library()
            // under its lowercase name.
            character = static_cast<char>(std::tolower(character));
        }
        // The const operator[] of a json object requires the key to exist, hence the contains()
        // check first. contains() is also false on a null json, so oneLayer({}) builds four states
        // with no way out.
        states.push_back(
            {{"name", name},
             {"clip", "animation/" + clip + ".json"},
             {"transitions", transitions.contains(name) ? transitions[name] : json::array()}});
    }
    // The json library turns a braced list into an object when its elements are all pairs that
    // start with a string, and into an array otherwise. The extra pair of braces around a
    // parameter or layer is what makes a list of objects out of them.
    return {
        {"parameters",
         {{{"name", "Speed"}, {"kind", "float"}},
          {{"name", "Dir"}, {"kind", "int"}},
          {{"name", "IsSlide"}, {"kind", "bool"}},
          {{"name", "IsFlipping"}, {"kind", "trigger"}}}},
        {"layers", {{{"name", "Base"}, {"states", states}, {"anyStateTransitions", anyState}}}}};
}

// For the tests that need no operand: "true" and "false" on a bool, "set" on a trigger.
json on(const char* parameter, const char* test) {
    return {{"parameter", parameter}, {"test", test}};
}
// For the tests that compare with a number: "greater", "less", "equals" and "notEquals".
json on(const char* parameter, const char* test, json value) {
    return {{"parameter", parameter}, {"test", test}, {"value", value}};
}

// Holds one machine at a time together with what it needs and what it reports. GoogleTest builds a
// fresh fixture for each test, so parameters and reports do not carry over from one test to the
// next.
class StateMachineTest : public ::testing::Test {
  protected:
    // Replaces the machine, so a reference returned by an earlier call is dead afterwards. The
    // reports are not cleared: a test that starts several machines in a loop sees the messages of
    // all of them together.
    AnimationStateMachine& start(const json& graph) {
        machine_ = std::make_unique<AnimationStateMachine>(
            clips_.graph(graph),
            [this](const std::string& message) { reports_.push_back(message); });
        return *machine_;
    }
    // Needs start() first, as machine_ is null until then. The names keep the order in which the
    // machine lists the events, so comparing the result checks order as well as content.
    std::vector<std::string> update(float deltaSeconds) {
        machine_->update(deltaSeconds);
        std::vector<std::string> names;
        for (const AnimationEvent* event : machine_->firedEvents()) {
            names.push_back(event->operation);
        }
        return names;
    }

    ClipLibrary clips_ = library();
    std::unique_ptr<AnimationStateMachine> machine_;
    // Filled by the callback given to the machine in start(), in the order the messages arrive.
    std::vector<std::string> reports_;
};

// One row of a table test: the condition put on the transition from Idle to Run, the call that
// sets its parameter, and whether the transition must be taken in the next update.
struct ConditionCase {
    json condition;
    std::function<void(AnimationStateMachine&)> set;
    bool fires;
};

// Each row gets a new machine, so it starts from default parameter values and in Idle. The
// transition has no crossfade, so the state name tells right after one update whether it was
// taken.
TEST_F(StateMachineTest, EachKindOfConditionGatesItsTransition) {
    using Machine = AnimationStateMachine;
    // The rows that hold back use the nearest telling value, which pins "greater" and "less" as
    // strict: Speed 0.5 against 0.5 satisfies neither. 0.5 is exact in binary, so the equality is
    // real in float and double alike.
    const std::vector<ConditionCase> cases = {
        {on("Speed", "greater", 0.5), [](Machine& m) { m.setFloat("Speed", 0.75f); }, true},
        {on("Speed", "greater", 0.5), [](Machine& m) { m.setFloat("Speed", 0.5f); }, false},
        {on("Speed", "less", 0.5), [](Machine& m) { m.setFloat("Speed", 0.25f); }, true},
        {on("Speed", "less", 0.5), [](Machine& m) { m.setFloat("Speed", 0.5f); }, false},
        {on("Dir", "equals", 2), [](Machine& m) { m.setInteger("Dir", 2); }, true},
        {on("Dir", "equals", 2), [](Machine& m) { m.setInteger("Dir", 1); }, false},
        {on("Dir", "notEquals", 2), [](Machine& m) { m.setInteger("Dir", 1); }, true},
        {on("Dir", "notEquals", 2), [](Machine& m) { m.setInteger("Dir", 2); }, false},
        {on("Dir", "greater", 2), [](Machine& m) { m.setInteger("Dir", 3); }, true},
        {on("Dir", "greater", 2), [](Machine& m) { m.setInteger("Dir", 2); }, false},
        {on("Dir", "less", 2), [](Machine& m) { m.setInteger("Dir", 1); }, true},
        {on("Dir", "less", 2), [](Machine& m) { m.setInteger("Dir", 2); }, false},
        {on("IsSlide", "true"), [](Machine& m) { m.setBool("IsSlide", true); }, true},
        {on("IsSlide", "true"), [](Machine& m) { m.setBool("IsSlide", false); }, false},
        {on("IsSlide", "false"), [](Machine& m) { m.setBool("IsSlide", false); }, true},
        {on("IsSlide", "false"), [](Machine& m) { m.setBool("IsSlide", true); }, false},
        {on("IsFlipping", "set"), [](Machine& m) { m.setTrigger("IsFlipping"); }, true},
        {on("IsFlipping", "set"), [](Machine& m) { m.resetTrigger("IsFlipping"); }, false},
    };
    for (const ConditionCase& condition : cases) {
        SCOPED_TRACE(condition.condition.dump() + (condition.fires ? " fires" : " holds back"));
        AnimationStateMachine& machine =
            start(oneLayer({{"Idle", {{{"to", "Run"}, {"conditions", {condition.condition}}}}}}));
        condition.set(machine);
        update(0.25f);
        EXPECT_EQ(machine.currentStateName(0), condition.fires ? "Run" : "Idle");
    }
    // Covers the machines of all rows, since reports_ is kept across start(); a misspelt name or a
    // wrong kind in the table would show up here.
    EXPECT_TRUE(reports_.empty());
}

// Differs from the test above in when the value is set: here the layer has already looked at its
// transitions and found none to take, so the change itself has to make it look again.
TEST_F(StateMachineTest, ALayerThatFoundNothingToTakeLooksAgainWhenAValueItTestsChanges) {
    using Machine = AnimationStateMachine;
    const std::vector<ConditionCase> cases = {
        {on("Speed", "greater", 0.5), [](Machine& m) { m.setFloat("Speed", 0.75f); }, true},
        {on("Dir", "equals", 2), [](Machine& m) { m.setInteger("Dir", 2); }, true},
        {on("IsSlide", "true"), [](Machine& m) { m.setBool("IsSlide", true); }, true},
        {on("IsFlipping", "set"), [](Machine& m) { m.setTrigger("IsFlipping"); }, true},
        // Changed and changed back before the update: the look finds nothing still.
        {on("Speed", "greater", 0.5),
         [](Machine& m) {
             m.setFloat("Speed", 0.75f);
             m.setFloat("Speed", 0);
         },
         false},
    };
    for (const ConditionCase& condition : cases) {
        SCOPED_TRACE(condition.condition.dump());
        AnimationStateMachine& machine =
            start(oneLayer({{"Idle", {{{"to", "Run"}, {"conditions", {condition.condition}}}}}}));
        // Two updates with untouched parameters leave the layer at rest in Idle before the value
        // changes. Without them the first look would do and the test would prove nothing new.
        update(0.25f);
        update(0.25f);
        ASSERT_EQ(machine.currentStateName(0), "Idle");
        condition.set(machine);
        update(0.25f);
        EXPECT_EQ(machine.currentStateName(0), condition.fires ? "Run" : "Idle");
    }
}

TEST_F(StateMachineTest, ALayerLooksAgainWhenItsStateOrCrossfadeChangesWithNoValueChanged) {
    // Run leaves for Flip on IsSlide, but not while the crossfade into Run runs.
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Run"}, {"crossfadeSeconds", 0.5}}}},
                        {"Run", {{{"to", "Flip"}, {"conditions", {on("IsSlide", "true")}}}}}}));
    // The transition to Run has neither condition nor exit time, so the first update takes it. The
    // crossfade starts at zero here and gains time only from the next update on.
    update(0.125f);
    machine.setBool("IsSlide", true);
    update(0.125f);
    ASSERT_TRUE(machine.isInTransition(0));
    update(0.125f);
    ASSERT_TRUE(machine.isInTransition(0));
    // The crossfade has run 0.25 of its 0.5 s, so this step carries it past the end. The same
    // update must then take Run to Flip, although IsSlide was set three updates ago and nothing
    // has changed since.
    update(0.5f);
    EXPECT_EQ(machine.currentStateName(0), "Flip") << "once the crossfade into Run has ended";

    // Hit has no way out; played back into Run, whose condition still holds, it leaves at once.
    machine.play("Hit");
    update(0.125f);
    // IsSlide is still true and is not set again, so only the change of state can make the layer
    // look at the way from Run to Flip.
    machine.play("Run");
    update(0.125f);
    EXPECT_EQ(machine.currentStateName(0), "Flip");
}

// A look tries again only the transitions a changed value may free; one that failed on another
// value is passed over until that value changes.
TEST_F(StateMachineTest, ATransitionThatFailedOnOneValueWaitsForThatValueWhileOthersChange) {
    AnimationStateMachine& machine = start(oneLayer(
        {{"Idle",
          {{{"to", "Run"}, {"conditions", {on("IsSlide", "true"), on("Speed", "greater", 0.5)}}},
           {{"to", "Hit"}, {"conditions", {on("Speed", "greater", 2)}}}}}}));
    update(0.125f);
    // All three speeds lie above 0.5 and not above 2: the Speed half of the way to Run holds each
    // time and only IsSlide is lacking, while the way to Hit keeps failing on Speed.
    for (float speed : {1.0f, 1.5f, 0.75f}) {
        machine.setFloat("Speed", speed);
        update(0.125f);
        ASSERT_EQ(machine.currentStateName(0), "Idle") << speed;
    }
    // Speed stays at the 0.75 of the last round. The transition must be judged with that current
    // value, not with the 0 it had when it first failed.
    machine.setBool("IsSlide", true);
    update(0.125f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
}

// A transition that fires back into its own state ends the look before the ones after it: those
// are looked at afresh next time, with the values changed meanwhile.
TEST_F(StateMachineTest, TransitionsPassedOverByOneIntoTheSameStateAreLookedAtNextTime) {
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle",
                         {{{"to", "Idle"}, {"conditions", {on("IsFlipping", "set")}}},
                          {{"to", "Run"}, {"conditions", {on("Speed", "greater", 0.5)}}}}}}));
    update(0.125f);
    // Both transitions could fire in the coming update, and the one listed first wins. The change
    // of Speed must survive that, because nothing is set again before the second update.
    machine.setTrigger("IsFlipping");
    machine.setFloat("Speed", 1);
    update(0.125f);
    ASSERT_EQ(machine.currentStateName(0), "Idle") << "the trigger restarts Idle first";
    update(0.125f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
}

// Speed 1 satisfies its half at once, yet Idle is kept until IsSlide holds too; the order in which
// the values arrive does not matter.
TEST_F(StateMachineTest, AllConditionsOfATransitionMustHold) {
    AnimationStateMachine& machine = start(
        oneLayer({{"Idle",
                   {{{"to", "Run"},
                     {"conditions", {on("Speed", "greater", 0.5), on("IsSlide", "true")}}}}}}));
    machine.setFloat("Speed", 1);
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Idle");
    machine.setBool("IsSlide", true);
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
}

TEST_F(StateMachineTest, ATriggerFiresOneTransitionAndIsConsumedByIt) {
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Flip"}, {"conditions", {on("IsFlipping", "set")}}}}},
                        {"Flip", {{{"to", "Idle"}, {"exitTime", 1}}}}}));
    machine.setTrigger("IsFlipping");
    EXPECT_TRUE(machine.isTriggerSet("IsFlipping"));
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Flip");
    EXPECT_FALSE(machine.isTriggerSet("IsFlipping"));
    // Flip was entered at time 0 by the previous update. Its clip lasts 0.5 s, so this step brings
    // it to 1 whole pass, which is the exit time.
    update(0.5f);
    EXPECT_EQ(machine.currentStateName(0), "Idle");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Idle") << "a consumed trigger fires nothing more";
}

// A trigger is used up by the transition that fires on it, not by an update going by. It stays set
// through Idle, whose only way out does not test it.
TEST_F(StateMachineTest, ATriggerNoTransitionTestsYetWaitsUntilOneDoes) {
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Run"}, {"conditions", {on("IsSlide", "true")}}}}},
                        {"Run", {{{"to", "Flip"}, {"conditions", {on("IsFlipping", "set")}}}}}}));
    machine.setTrigger("IsFlipping");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Idle");
    EXPECT_TRUE(machine.isTriggerSet("IsFlipping"));
    machine.setBool("IsSlide", true);
    // The trigger would already let Run go on to Flip, but the update stops at Run: the layer
    // makes one move here and the next one takes another update.
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Flip");
}

TEST_F(StateMachineTest, ATriggerTestedOnTwoLayersFiresOnlyTheFirst) {
    json graph = oneLayer({{"Idle", {{{"to", "Run"}, {"conditions", {on("IsFlipping", "set")}}}}}});
    // A copy of the whole layer, so both layers have the same states and the same transition on
    // the same trigger. Layer 0 is handled first and consumes the trigger, which leaves layer 1 in
    // Idle.
    json second = graph["layers"][0];
    second["name"] = "Upper";
    graph["layers"].push_back(second);
    AnimationStateMachine& machine = start(graph);
    machine.setTrigger("IsFlipping");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
    EXPECT_EQ(machine.currentStateName(1), "Idle");
}

TEST_F(StateMachineTest, AnyStateTransitionsLeaveEveryStateAndComeFirst) {
    json anyState = {{{"to", "Hit"}, {"conditions", {on("IsFlipping", "set")}}}};
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Run"}, {"conditions", {on("IsFlipping", "set")}}}}},
                        {"Hit", {{{"to", "Run"}, {"exitTime", 1}}}}},
                       anyState));
    machine.setTrigger("IsFlipping");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Hit") << "the any-state transition comes first";
    // The hit clip lasts 1 s, so one step of 1 s plays it to its exit time of 1.
    update(1);
    EXPECT_EQ(machine.currentStateName(0), "Run");
    // Run has no transitions of its own in this graph, so only the any-state one can lead to Hit.
    machine.setTrigger("IsFlipping");
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Hit");
}

TEST_F(StateMachineTest, AnAnyStateConditionThatStaysTrueDoesNotRestartItsState) {
    AnimationStateMachine& machine =
        start(oneLayer({}, {{{"to", "Hit"}, {"conditions", {on("IsSlide", "true")}}}}));
    machine.setBool("IsSlide", true);
    // This update only enters Hit. Its event at time 0 fires in the first update that plays the
    // state, so the loop below sees it; a restart in each frame would count 5 instead of 1.
    update(0.125f);
    EXPECT_EQ(machine.currentStateName(0), "Hit");
    int hitStarts = 0;
    for (int frame = 0; frame < 5; ++frame) {
        for (const std::string& name : update(0.125f)) {
            hitStarts += name == "HitStart";
        }
    }
    EXPECT_EQ(hitStarts, 1);
}

// Exit time counts passes through the source clip and may exceed 1: 1.5 on the 1 s idle clip means
// one and a half loops, so a looping state must count the time it has played in full, not the
// position within the loop.
TEST_F(StateMachineTest, AnExitTimeWaitsForThatFractionOfTheSourceClip) {
    AnimationStateMachine& machine = start(oneLayer(
        {{"Idle", {{{"to", "Run"}, {"exitTime", 1.5}}}},
         {"Run", {{{"to", "Flip"}, {"exitTime", 0.5}, {"conditions", {on("IsSlide", "true")}}}}}}));
    update(1.25f);
    EXPECT_EQ(machine.currentStateName(0), "Idle") << "1.25 of 1.5 loops";
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Run");
    machine.setBool("IsSlide", true);
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Run")
        << "conditions hold but the exit time has not come";
    // Run reaches 0.5 of its 1 s clip. No parameter has changed since the last update, so time
    // passing must be enough to let the transition through.
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Flip");
}

TEST_F(StateMachineTest, StateSpeedScalesPlaybackAndExitTime) {
    json graph = oneLayer({{"Flip", {{{"to", "Idle"}, {"exitTime", 1}}}}});
    graph["layers"][0]["defaultState"] = "Flip";
    // Index 1 is Flip in the order oneLayer() builds. At speed 2, a step of 0.125 s plays 0.25 s
    // of the clip and lands on "Spin"; the second step reaches 0.5 s, firing "Land" and meeting
    // the exit time in the same update.
    graph["layers"][0]["states"][1]["speed"] = 2;
    AnimationStateMachine& machine = start(graph);
    EXPECT_EQ(update(0.125f), (std::vector<std::string>{"Spin"}));
    EXPECT_EQ(machine.currentStateName(0), "Flip");
    EXPECT_EQ(update(0.125f), (std::vector<std::string>{"Land"}));
    EXPECT_EQ(machine.currentStateName(0), "Idle");
}

// A step fires the events after its start time up to and including its end time, plus those at 0
// on entry. The last step runs from 1.25 to 3.75 s and so crosses 1.5, 2, 2.5, 3 and 3.5, giving
// five events.
TEST_F(StateMachineTest, ClipEventsFireOncePerPassAtTheirTime) {
    json graph = oneLayer({});
    AnimationStateMachine& machine = start(graph);
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"IdleStart"})) << "time 0 on entering";
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"IdleMiddle"})) << "exactly at 0.5";
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{}));
    EXPECT_EQ(update(0.5f), (std::vector<std::string>{"IdleStart"})) << "the loop wraps";
    EXPECT_EQ(update(2.5f), (std::vector<std::string>{"IdleMiddle", "IdleStart", "IdleMiddle",
                                                      "IdleStart", "IdleMiddle"}))
        << "a long frame fires each pass it crosses";
    EXPECT_EQ(machine.currentClipName(0), "Idle");
}

// The first step of 3 s runs far beyond the 0.5 s clip, yet each event comes once, with "Land" at
// the very end included. Afterwards the clip stays at its end and fires nothing.
TEST_F(StateMachineTest, AClipThatDoesNotLoopFiresItsEventsOnceEvenAcrossALongFrame) {
    json graph = oneLayer({});
    graph["layers"][0]["defaultState"] = "Flip";
    start(graph);
    EXPECT_EQ(update(3), (std::vector<std::string>{"Spin", "Land"}));
    EXPECT_EQ(update(3), (std::vector<std::string>{}));
}

TEST_F(StateMachineTest, PlaySwitchesAtOnceAndRestartsTheState) {
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Run"}, {"crossfadeSeconds", 1}}}}}));
    update(0.25f);
    ASSERT_TRUE(machine.isInTransition(0));
    // The checks that follow come before any update: play() drops the crossfade and switches the
    // state immediately, without waiting for time to pass.
    machine.play("Hit");
    EXPECT_FALSE(machine.isInTransition(0));
    EXPECT_EQ(machine.currentStateName(0), "Hit");
    EXPECT_EQ(machine.currentClipName(0), "Hit");
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"HitStart"}));
    // Hit is already the current state, so only a rewind to time 0 can make its event at 0 fire
    // again.
    machine.play("Hit");
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"HitStart"})) << "play restarts the state";

    // An unknown state and an unknown layer are each reported and leave the current state alone.
    // Without a layer argument, play() acts on layer 0, as the first message shows.
    machine.play("Sprint");
    machine.play("Hit", 3);
    EXPECT_EQ(machine.currentStateName(0), "Hit");
    EXPECT_EQ(reports_, (std::vector<std::string>{"no state \"Sprint\" in layer 0",
                                                  "no layer 3 (the graph has 1)"}));
}

using ClipWeights = std::vector<std::pair<std::string, float>>;

// Turns the playing clips into pairs that can be compared with ==, keeping their order, so a test
// also checks that the heavier clip is listed first. The weights compare exactly because they are
// binary fractions.
ClipWeights clipsOf(const AnimationStateMachine& machine, int layer) {
    ClipWeights clips;
    for (const PlayingClip& clip : machine.currentClips(layer)) {
        clips.emplace_back(clip.name, clip.weight);
    }
    return clips;
}

TEST_F(StateMachineTest, DuringACrossfadeTheCurrentClipIsTheOneWithTheLargerWeight) {
    AnimationStateMachine& machine =
        start(oneLayer({{"Idle", {{{"to", "Run"}, {"crossfadeSeconds", 1}}}}}));
    // Starts the crossfade at weight 0 for Run. The steps after it add 0.375, 0.25 and 0.375 s to
    // a crossfade of 1 s, so Run weighs 0.375, then 0.625, then 1, and the names switch once it
    // passes one half.
    update(0.25f);
    EXPECT_TRUE(machine.isInTransition(0));
    update(0.375f);
    EXPECT_EQ(machine.currentClipName(0), "Idle");
    EXPECT_EQ(machine.currentStateName(0), "Idle");
    EXPECT_EQ(clipsOf(machine, 0), (ClipWeights{{"Idle", 0.625f}, {"run", 0.375f}}));

    update(0.25f);
    EXPECT_EQ(machine.currentClipName(0), "run");
    EXPECT_EQ(machine.currentStateName(0), "Run");
    EXPECT_EQ(clipsOf(machine, 0), (ClipWeights{{"run", 0.625f}, {"Idle", 0.375f}}));

    update(0.375f);
    EXPECT_FALSE(machine.isInTransition(0));
    EXPECT_EQ(clipsOf(machine, 0), (ClipWeights{{"run", 1}}));
}

TEST_F(StateMachineTest, TheStateFadingOutStillFiresItsEventsBeforeTheOneFadingIn) {
    AnimationStateMachine& machine = start(oneLayer(
        {{"Idle",
          {{{"to", "Flip"}, {"crossfadeSeconds", 1}, {"conditions", {on("IsSlide", "true")}}}}}}));
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"IdleStart"}));
    machine.setBool("IsSlide", true);
    // Idle moves from 0.25 to 0.375 s, between its events, and the crossfade begins. The next 0.25
    // s takes Idle across 0.5 and Flip from 0 to 0.25, so both fire in one update, the state
    // fading out first.
    EXPECT_EQ(update(0.125f), (std::vector<std::string>{}));
    ASSERT_TRUE(machine.isInTransition(0));
    EXPECT_EQ(update(0.25f), (std::vector<std::string>{"IdleMiddle", "Spin"}));
}

TEST_F(StateMachineTest, OnlyInterruptingTransitionsFireDuringACrossfade) {
    AnimationStateMachine& machine = start(oneLayer(
        {{"Idle", {{{"to", "Run"}, {"crossfadeSeconds", 1}}}},
         {"Run",
          {{{"to", "Flip"}, {"conditions", {on("IsSlide", "true")}}},
           {{"to", "Hit"}, {"conditions", {on("Dir", "equals", 1)}}, {"interrupts", true}}}}}));
    update(0.25f);
    machine.setBool("IsSlide", true);
    update(0.25f);
    EXPECT_EQ(clipsOf(machine, 0), (ClipWeights{{"Idle", 0.75f}, {"run", 0.25f}}))
        << "Run -> Flip waits for the crossfade";
    // The transitions tried during the crossfade are those of Run, the state fading in, although
    // Idle still weighs more. The way to Flip is listed first and its condition holds, but it does
    // not interrupt, so Hit is taken, at once as it has no crossfade.
    machine.setInteger("Dir", 1);
    update(0.25f);
    EXPECT_EQ(machine.currentStateName(0), "Hit");
    EXPECT_FALSE(machine.isInTransition(0));
}

TEST_F(StateMachineTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    json graph = oneLayer({});
    // The indices follow the order in oneLayer(): Speed, Dir, IsSlide. The trigger gets no default
    // and starts unset.
    graph["parameters"][0]["default"] = 0.5;
    graph["parameters"][1]["default"] = 7;
    graph["parameters"][2]["default"] = true;
    AnimationStateMachine& machine = start(graph);
    EXPECT_FLOAT_EQ(machine.getFloat("Speed"), 0.5f);
    EXPECT_EQ(machine.getInteger("Dir"), 7);
    EXPECT_TRUE(machine.getBool("IsSlide"));
    EXPECT_FALSE(machine.isTriggerSet("IsFlipping"));
    machine.setFloat("Speed", -3.5f);
    machine.setInteger("Dir", -2);
    machine.setBool("IsSlide", false);
    machine.setTrigger("IsFlipping");
    EXPECT_FLOAT_EQ(machine.getFloat("Speed"), -3.5f);
    EXPECT_EQ(machine.getInteger("Dir"), -2);
    EXPECT_FALSE(machine.getBool("IsSlide"));
    EXPECT_TRUE(machine.isTriggerSet("IsFlipping"));
    machine.resetTrigger("IsFlipping");
    EXPECT_FALSE(machine.isTriggerSet("IsFlipping"));
}

TEST_F(StateMachineTest, UnknownNamesAndWrongKindsAreReportedOnceAndChangeNothing) {
    AnimationStateMachine& machine = start(oneLayer({}));
    // Repeating the same mistakes each frame must yield one message per mistake, as callers
    // usually set parameters every frame. The list checked below has four entries, not twelve, in
    // the order the mistakes first occurred.
    for (int frame = 0; frame < 3; ++frame) {
        machine.setFloat("Blnd", 1);
        machine.setInteger("Speed", 2);
        machine.setTrigger("IsSlide");
        machine.setBool("IsFlipping", true);
    }
    EXPECT_FLOAT_EQ(machine.getFloat("Speed"), 0);
    EXPECT_FALSE(machine.getBool("IsSlide"));
    EXPECT_FALSE(machine.isTriggerSet("IsFlipping"));
    // A read of an unknown parameter gives 0, and adds no second message for a name that has
    // already been reported.
    EXPECT_EQ(machine.getInteger("Blnd"), 0);
    EXPECT_EQ(reports_, (std::vector<std::string>{
                            "unknown parameter \"Blnd\"",
                            "parameter \"Speed\" is of kind float, not int",
                            "parameter \"IsSlide\" is of kind bool, not trigger",
                            "parameter \"IsFlipping\" is of kind trigger, not bool",
                        }));
}

// A graph without parameters or transitions, so states change only through play(). The upper layer
// starts in Idle, the first state listed. std::to_string writes six decimals, which is enough for
// weights such as 0.25 but would round finer ones.
json twoLayers(float upperWeight) {
    return json::parse(R"({"layers": [
        {"name": "Base", "states": [{"name": "Raise", "clip": "animation/raise.json"}]},
        {"name": "Upper", "weight": )" +
                       std::to_string(upperWeight) + R"(,
         "states": [{"name": "Idle", "clip": "animation/idle.json"},
                    {"name": "Tilt", "clip": "animation/tilt.json"}]}]})");
}

TEST_F(StateMachineTest, LayerWeightsStartFromTheFileAndLayerZeroStaysAtOne) {
    AnimationStateMachine& machine = start(twoLayers(0.25f));
    EXPECT_FLOAT_EQ(machine.getLayerWeight(0), 1);
    EXPECT_FLOAT_EQ(machine.getLayerWeight(1), 0.25f);
    machine.setLayerWeight(1, 0.075f);
    EXPECT_FLOAT_EQ(machine.getLayerWeight(1), 0.075f);
    // Set twice on purpose: the weight stays 1 and the message appears once.
    machine.setLayerWeight(0, 0.5f);
    machine.setLayerWeight(0, 0.5f);
    EXPECT_FLOAT_EQ(machine.getLayerWeight(0), 1);
    // Layer 2 does not exist. The setter does nothing, the getters answer 0, an empty name and no
    // clips, and the four calls together leave a single message.
    machine.setLayerWeight(2, 0.5f);
    EXPECT_FLOAT_EQ(machine.getLayerWeight(2), 0);
    EXPECT_EQ(machine.currentStateName(2), "");
    EXPECT_TRUE(machine.currentClips(2).empty());
    EXPECT_EQ(reports_,
              (std::vector<std::string>{"layer 0 always has weight 1; setting it does nothing",
                                        "no layer 2 (the graph has 2)"}));
}

TEST_F(StateMachineTest, ALayerOfWeightZeroPlaysOnButFiresNoEvents) {
    AnimationStateMachine& machine = start(twoLayers(0));
    EXPECT_EQ(update(0.75f), (std::vector<std::string>{}));
    machine.setLayerWeight(1, 0.5f);
    // Idle goes on from 0.75 to 1.25 s and crosses only the wrap at 1. Had it stood still at
    // weight 0, this step would fire "IdleStart" and "IdleMiddle"; had the silenced events been
    // saved up, they would come out here too.
    EXPECT_EQ(update(0.5f), (std::vector<std::string>{"IdleStart"})) << "the upper layer played on";
}

TEST_F(StateMachineTest, EvaluateBlendsEachLayerOverTheOnesBelowByItsWeight) {
    AnimationStateMachine& machine = start(twoLayers(0.5f));
    ASSERT_EQ(machine.graph().targets().size(), 1u);
    std::vector<TargetPose> rest = machine.restPose();
    // A scale set by the caller shows that evaluate() fills what no clip animates from the rest
    // pose passed in.
    rest[0].localScale = {3, 3, 3};
    // The pose needs one entry per target of the graph, which the check above fixes at one.
    std::vector<TargetPose> pose(1);

    // Raise is halfway, at y = 1. The upper layer has weight 0.5, yet y is not halved, because a
    // clip without a track for a property leaves the result of the layers below as it is.
    update(0.5f);
    machine.evaluate(rest, pose);
    EXPECT_EQ(pose[0].localPosition, (Vector3{0, 1, 0}));
    EXPECT_EQ(pose[0].localRotation, Quaternion::identity()) << "Idle animates nothing";
    EXPECT_EQ(pose[0].localScale, (Vector3{3, 3, 3})) << "no clip animates scale";

    machine.play("Tilt", 1);
    update(0.5f);
    machine.evaluate(rest, pose);
    // Raise is held at its end; Tilt at 45 degrees, weighed half over no rotation.
    EXPECT_EQ(pose[0].localPosition, (Vector3{0, 2, 0}));
    EXPECT_TRUE(Quaternion::approximatelyEqual(pose[0].localRotation,
                                               Quaternion::fromEuler(22.5f, 0, 0), 0.05f));
    // A new layer weight shows in the next evaluate() without an update in between; at weight 1
    // the full 45 degrees of Tilt come through.
    machine.setLayerWeight(1, 1);
    machine.evaluate(rest, pose);
    EXPECT_TRUE(Quaternion::approximatelyEqual(pose[0].localRotation,
                                               Quaternion::fromEuler(45, 0, 0), 0.01f));
}

// Speed 0 freezes both clips at time 0 while the crossfade, which state speed does not scale,
// still advances. That leaves the blend weight as the only thing that moves.
TEST_F(StateMachineTest, ACrossfadeBlendsTheTwoClipsAndFromTheRestWhereOnlyOneAnimates) {
    AnimationStateMachine& machine = start(json::parse(R"({"layers": [{"name": "Base", "states": [
        {"name": "Raise", "clip": "animation/raise.json", "speed": 0},
        {"name": "Tilt", "clip": "animation/tilt.json", "speed": 0,
         "transitions": [{"to": "Raise", "crossfadeSeconds": 1}]}],
        "defaultState": "Tilt"}]})"));
    std::vector<TargetPose> rest = machine.restPose();
    rest[0].localPosition = {0, 4, 0};
    std::vector<TargetPose> pose(1);
    update(0.25f);
    ASSERT_TRUE(machine.isInTransition(0));
    // Brings the crossfade to 0.25 of its 1 s. Raise contributes 0.25 * 0 and the Tilt side, which
    // has no position track, 0.75 of the rest height 4, which makes y = 3.
    update(0.25f);
    machine.evaluate(rest, pose);
    // Raise at time 0 is y = 0 against the rest y = 4 on the Tilt side; Tilt at time 0 is level.
    EXPECT_EQ(pose[0].localPosition, (Vector3{0, 3, 0}));
    EXPECT_TRUE(
        Quaternion::approximatelyEqual(pose[0].localRotation, Quaternion::identity(), 0.01f));
}

}  // namespace
}  // namespace wakeline
