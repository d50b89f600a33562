/*
 * Checks how an animation graph is built from JSON: its parameters, its layers of states, the
 * transitions between them, and the list of scene objects its clips animate. A small library of
 * clips stands in for the files a graph refers to, so most tests run on JSON written in the code.
 * Names are expected to come out as indices, for states and for the targets of tracks. Two tables
 * feed one error test, the second of them for transitions alone. The closing tests load graphs and
 * clips from a temporary folder.
 */
#include "engine/animation/animation_graph.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "tests/engine/animation/animation_test_clips.h"
#include "tests/engine/animation/temporary_content.h"

namespace wakeline {
namespace {

using nlohmann::json;
using testing::ClipLibrary;

// The graph refers to these clips by path: the plain clip "idle" is reached as
// "animation/idle.json". The lean clip has three tracks, with another target between the two for
// Body, so that the merging of targets can be seen.
ClipLibrary riderClips() {
    ClipLibrary clips;
    clips.addPlain("idle", 1, true).addPlain("flip", 0.5);
    clips.add("animation/lean.json", {{"name", "Lean"},
                                      {"lengthSeconds", 1},
                                      {"tracks",
                                       {{{"target", "Body"},
                                         {"property", "localRotation"},
                                         {"keys", {{{"time", 0}, {"value", {0, 0, 10}}}}}},
                                        {{"target", ""},
                                         {"property", "localPosition"},
                                         {"keys", {{{"time", 0}, {"value", {0, 1, 0}}}}}},
                                        {{"target", "Body"},
                                         {"property", "localScale"},
                                         {"keys", {{{"time", 0}, {"value", {1, 2, 1}}}}}}}}});
    return clips;
}

// Flip is written before Idle although Idle is the default state, so index 1 shows that the
// default was looked up and not just taken as the first. The Lean layer names no default state and
// Base names no weight, which leaves both to their defaults.
json riderGraph() {
    return json::parse(R"({
      "parameters": [
        {"name": "Speed", "kind": "float", "default": 0.5},
        {"name": "Dir", "kind": "int", "default": 2},
        {"name": "IsSlide", "kind": "bool", "default": true},
        {"name": "IsFlipping", "kind": "trigger"}
      ],
      "layers": [
        {"name": "Base", "defaultState": "Idle",
         "states": [
           {"name": "Flip", "clip": "animation/flip.json", "speed": 2,
            "transitions": [{"to": "Idle", "exitTime": 1, "crossfadeSeconds": 0.25}]},
           {"name": "Idle", "clip": "animation/idle.json",
            "transitions": [{"to": "Flip", "conditions": [
              {"parameter": "IsFlipping", "test": "set"},
              {"parameter": "Speed", "test": "greater", "value": 0.25},
              {"parameter": "Dir", "test": "notEquals", "value": 1}]}]}
         ],
         "anyStateTransitions": [
           {"to": "Idle", "conditions": [{"parameter": "IsSlide", "test": "false"}], "interrupts": true}
         ]},
        {"name": "Lean", "weight": 0.075,
         "states": [{"name": "Lean", "clip": "animation/lean.json"}]}
      ]
    })");
}

TEST(AnimationGraph, ReadsParametersLayersStatesAndTransitions) {
    ClipLibrary clips = riderClips();
    std::shared_ptr<const AnimationGraph> graph = clips.graph(riderGraph());

    // The size is asserted before the entries are read, so a missing parameter ends the test here
    // and does not lead to a read past the end.
    ASSERT_EQ(graph->parameters().size(), 4u);
    EXPECT_EQ(graph->parameters()[0].kind, ParameterKind::floating);
    // A default is kept in the member that fits its kind: number for a float, integer for an int
    // and flag for a bool. The member to read follows from the kind.
    EXPECT_FLOAT_EQ(graph->parameters()[0].defaultValue.number, 0.5f);
    EXPECT_EQ(graph->parameters()[1].defaultValue.integer, 2);
    EXPECT_TRUE(graph->parameters()[2].defaultValue.flag);
    EXPECT_EQ(graph->parameters()[3].kind, ParameterKind::trigger);
    // The result is an index into parameters(), or -1 if there is none. Capitals count, so "dir"
    // is not "Dir".
    EXPECT_EQ(graph->findParameter("Dir"), 1);
    EXPECT_EQ(graph->findParameter("dir"), -1);

    ASSERT_EQ(graph->layerCount(), 2);
    const AnimationGraph::Layer& base = graph->layers()[0];
    // No weight is given for this layer, and the first layer accepts no other weight than 1.
    EXPECT_FLOAT_EQ(base.defaultWeight, 1);
    EXPECT_EQ(base.defaultState, 1);
    EXPECT_EQ(graph->findState(0, "Flip"), 0);
    // The search stays within one layer, so Flip is not found in the Lean layer. Layer 2 does not
    // exist, and that also gives -1 and not an error.
    EXPECT_EQ(graph->findState(1, "Flip"), -1);
    EXPECT_EQ(graph->findState(2, "Flip"), -1);
    EXPECT_FLOAT_EQ(base.states[0].speed, 2);
    EXPECT_EQ(base.states[0].clip->name(), "flip");

    const AnimationGraph::Transition& back = base.states[0].transitions.at(0);
    // Flip leads to Idle, which is written after it. Targets can therefore be resolved only once
    // all the states of the layer are known.
    EXPECT_EQ(back.targetState, 1);
    EXPECT_EQ(back.exitTime, 1.0f);
    EXPECT_FLOAT_EQ(back.crossfadeSeconds, 0.25f);
    EXPECT_FALSE(back.interrupts);
    const AnimationGraph::Transition& flip = base.states[1].transitions.at(0);
    // A transition without an exit time has none at all, which is not the same as an exit time of
    // 0.
    EXPECT_FALSE(flip.exitTime.has_value());
    ASSERT_EQ(flip.conditions.size(), 3u);
    EXPECT_EQ(flip.conditions[1].test, AnimationGraph::Test::greater);
    // Thresholds follow the same rule as defaults: Speed is a float and is read from number, Dir
    // is an int and is read from integer. The first condition tests a trigger and has nothing to
    // compare with.
    EXPECT_FLOAT_EQ(flip.conditions[1].threshold.number, 0.25f);
    EXPECT_EQ(flip.conditions[2].threshold.integer, 1);
    EXPECT_TRUE(base.anyStateTransitions.at(0).interrupts);

    EXPECT_FLOAT_EQ(graph->layers()[1].defaultWeight, 0.075f);
    // With no defaultState written, the layer starts in its first state.
    EXPECT_EQ(graph->layers()[1].defaultState, 0);
}

TEST(AnimationGraph, CollectsEachAnimatedTargetOnceWithItsProperties) {
    ClipLibrary clips = riderClips();
    std::shared_ptr<const AnimationGraph> graph = clips.graph(riderGraph());
    // The lean clip has three tracks but two targets, as the two tracks for Body share an entry.
    // Targets are listed in the order they first appear.
    ASSERT_EQ(graph->targets().size(), 2u);
    const AnimationGraph::Target& body = graph->targets()[0];
    EXPECT_EQ(body.path, "Body");
    EXPECT_TRUE(body.hasRotation && body.hasScale);
    EXPECT_FALSE(body.hasPosition);
    // The empty path is a target like any other and gets its own entry, with its own set of
    // properties.
    const AnimationGraph::Target& self = graph->targets()[1];
    EXPECT_EQ(self.path, "");
    EXPECT_TRUE(self.hasPosition);
    EXPECT_FALSE(self.hasRotation || self.hasScale);
    // One entry per track of the state's clip, in track order, giving the index of its target:
    // Body's rotation goes to 0, the position of the empty path to 1, and Body's scale back to 0.
    EXPECT_EQ(graph->layers()[1].states[0].targetOfTrack, (std::vector<int>{0, 1, 0}));
}

// The graph is kept as text and parsed inside the test. The message leaves out the file name,
// which the test puts in front.
struct BadGraph {
    std::string graph;
    std::string message;
};

class AnimationGraphErrors : public ::testing::TestWithParam<BadGraph> {};

TEST_P(AnimationGraphErrors, NameTheFileThePlaceAndTheCause) {
    // The library has idle, flip and lean. A graph that asks for another clip, such as run, fails
    // at the state that names it.
    ClipLibrary clips = riderClips();
    try {
        clips.graph(json::parse(GetParam().graph));
        // Reached when the faulty graph was accepted, which is the failure this test is meant to
        // catch.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()), "content/animation/test.json: " + GetParam().message);
    }
}

// One layer with states Idle and Flip and the parameters Blend (float), Dir (int), IsSlide
// (bool) and IsFlipping (trigger); %s is replaced by the transitions of Idle.
std::string withIdleTransitions(const std::string& transitions) {
    // The argument is joined in as it stands, so it must be a complete JSON array. There is a
    // parameter of each kind, which lets a row pick the one whose tests it wants to misuse.
    return R"({"parameters": [{"name": "Blend", "kind": "float"}, {"name": "Dir", "kind": "int"},
                              {"name": "IsSlide", "kind": "bool"}, {"name": "IsFlipping", "kind": "trigger"}],
               "layers": [{"name": "Base", "states": [
                 {"name": "Idle", "clip": "animation/idle.json", "transitions": )" +
           transitions + R"(},
                 {"name": "Flip", "clip": "animation/flip.json"}]}]})";
}

// The place of the one transition that the rows below write: Idle is the first state of the first
// layer. It has to change if withIdleTransitions changes that order.
const std::string idleTransitions = "/layers/0/states/0/transitions/0";

// Where a row has two faults, the message shows which is found first. An unknown key comes before
// the empty list of layers, and a faulty parameter comes before it too, which is why those rows
// can leave their layers empty. A fault in a clip is reported at the state's "clip" key, with the
// clip's own message behind it.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationGraphErrors,
    ::testing::Values(
        BadGraph{R"({"parameters": []})", "/: missing key \"layers\""},
        BadGraph{R"({"layers": []})", "/layers: a graph needs at least one layer"},
        BadGraph{R"({"layers": [], "states": []})", "/states: unknown key \"states\""},
        BadGraph{R"({"layers": [{"name": "Base", "states": []}]})",
                 "/layers/0/states: a layer needs at least one state"},
        BadGraph{R"({"parameters": [{"name": "Speed", "kind": "double"}], "layers": []})",
                 "/parameters/0/kind: expected \"float\", \"int\", \"bool\" or \"trigger\", found "
                 "\"double\""},
        BadGraph{
            R"({"parameters": [{"name": "Dir", "kind": "int", "default": 0.5}], "layers": []})",
            "/parameters/0/default: expected a whole number, found 0.5"},
        BadGraph{
            R"({"parameters": [{"name": "Hit", "kind": "trigger", "default": false}], "layers": []})",
            "/parameters/0/default: a trigger starts unset and takes no default"},
        BadGraph{
            R"({"parameters": [{"name": "A", "kind": "bool"}, {"name": "A", "kind": "int"}], "layers": []})",
            "/parameters/1/name: a second parameter named \"A\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "weight": 0.5, "states": [{"name": "Idle", "clip": "animation/idle.json"}]}]})",
            "/layers/0/weight: the first layer always has weight 1, found 0.5"},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json"}]},
                                {"name": "Top", "weight": 1.5, "states": [{"name": "Idle", "clip": "animation/idle.json"}]}]})",
            "/layers/1/weight: a layer weight lies in 0..1, found 1.5"},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json"}]},
                                {"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json"}]}]})",
            "/layers/1/name: a second layer named \"Base\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json"},
                                                            {"name": "Idle", "clip": "animation/flip.json"}]}]})",
            "/layers/0/states/1/name: a second state named \"Idle\" in layer \"Base\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "defaultState": "Run", "states": [{"name": "Idle", "clip": "animation/idle.json"}]}]})",
            "/layers/0/defaultState: unknown state \"Run\" in layer \"Base\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json", "speed": -1}]}]})",
            "/layers/0/states/0/speed: must not be negative, found -1"},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/run.json"}]}]})",
            "/layers/0/states/0/clip: content/animation/run.json: cannot open the file"},
        BadGraph{R"({"layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})",
                 "/layers/0/states/0: missing key \"clip\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json", "loop": true}]}]})",
            "/layers/0/states/0/loop: unknown key \"loop\""},
        BadGraph{
            R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "animation/idle.json"}],
                                 "anyStateTransitions": [{"to": "Run"}]}]})",
            "/layers/0/anyStateTransitions/0/to: unknown state \"Run\" in layer \"Base\""}));

// Takes one transition as an object, puts it into the array that withIdleTransitions needs, and
// puts the transition's place in front of the message. A row then states just the part below it,
// such as "/to: ...".
BadGraph badIdleTransition(const std::string& transition, const std::string& message) {
    return {withIdleTransitions("[" + transition + "]"), idleTransitions + message};
}

// A second table for the same test, and its own prefix keeps the names of the two apart. The rows
// show which tests fit a kind: a float takes greater and less, an int also equals and notEquals,
// and a trigger set alone. The value has to fit as well: a bool test refuses one, an int test
// needs a whole number, and leaving it out is an error of the condition itself, so that message
// names no key.
INSTANTIATE_TEST_SUITE_P(
    Transitions, AnimationGraphErrors,
    ::testing::Values(
        badIdleTransition(R"({"to": "Run"})", "/to: unknown state \"Run\" in layer \"Base\""),
        badIdleTransition(R"({"to": "Flip", "duration": 1})",
                          "/duration: unknown key \"duration\""),
        badIdleTransition(R"({"to": "Flip", "exitTime": -0.5})",
                          "/exitTime: must not be negative, found -0.5"),
        badIdleTransition(R"({"to": "Flip", "crossfadeSeconds": -1})",
                          "/crossfadeSeconds: must not be negative, found -1"),
        badIdleTransition(R"({"to": "Flip", "interrupts": "yes"})",
                          "/interrupts: expected true or false, found \"yes\""),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "Blnd", "test": "greater", "value": 1}]})",
            "/conditions/0/parameter: unknown parameter \"Blnd\""),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "Blend", "test": "equals", "value": 1}]})",
            "/conditions/0/test: the float parameter \"Blend\" takes the tests \"greater\", "
            "\"less\", found \"equals\""),
        badIdleTransition(R"({"to": "Flip", "conditions": [{"parameter": "Dir", "test": "true"}]})",
                          "/conditions/0/test: the int parameter \"Dir\" takes the tests "
                          "\"equals\", \"notEquals\", \"greater\", \"less\", found \"true\""),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "IsFlipping", "test": "true"}]})",
            "/conditions/0/test: the trigger parameter \"IsFlipping\" takes the tests \"set\", "
            "found \"true\""),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "IsSlide", "test": "true", "value": 1}]})",
            "/conditions/0/value: a bool test takes no value"),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "Dir", "test": "equals"}]})",
            "/conditions/0: the test needs a \"value\" to compare with"),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "Dir", "test": "equals", "value": 1.5}]})",
            "/conditions/0/value: expected a whole number, found 1.5"),
        badIdleTransition(
            R"({"to": "Flip", "conditions": [{"parameter": "Blend", "test": "less", "value": "low"}]})",
            "/conditions/0/value: expected a number, found \"low\""),
        badIdleTransition(R"({"to": "Flip", "conditions": {"parameter": "Blend"}})",
                          "/conditions: expected an array, found {\"parameter\":\"Blend\"}")));

class AnimationGraphFile : public ::testing::Test {
  protected:
    // Gives each test a folder for real files. Paths are written relative to it, and the same
    // paths are used inside the graphs.
    testing::TemporaryContent content_{"animation_graph_test"};
};

TEST_F(AnimationGraphFile, LoadsEachClipFileOnceForAllItsStates) {
    content_.write("animation/idle.json", R"({"name": "Idle", "lengthSeconds": 1, "loop": true})");
    content_.write("animation/popup.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Open", "clip": "animation/idle.json"},
        {"name": "Close", "clip": "animation/idle.json"}]}]})");
    // No clip library is handed over here: the graph finds its clips itself, below the folder it
    // was given.
    AnimationGraph graph = AnimationGraph::loadFile(content_.folder(), "animation/popup.json");
    const AnimationGraph::Layer& layer = graph.layers()[0];
    EXPECT_EQ(layer.states[0].clip->name(), "Idle");
    // Compares the pointers and not what the clips contain. Had the file been read once per state,
    // there would be two equal clips at different addresses and this would fail.
    EXPECT_EQ(layer.states[0].clip, layer.states[1].clip);
}

TEST_F(AnimationGraphFile, ReportsAMissingGraphAndABadClipFileInsideIt) {
    try {
        AnimationGraph::loadFile(content_.folder(), "animation/absent.json");
        // Notes the failure and goes on, where FAIL() would return at once and leave the second
        // half of the test unrun.
        ADD_FAILURE() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(), "content/animation/absent.json: cannot be opened");
    }
    content_.write("animation/bad_clip.json", R"({"name": "Bad", "lengthSeconds": -1})");
    // The graph itself is sound, and the fault lies in the clip file it names. The message has to
    // lead through both: the graph's file and the place of the reference, then the clip's file,
    // the place in it and the cause.
    content_.write("animation/uses_bad.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Open", "clip": "animation/bad_clip.json"}]}]})");
    try {
        AnimationGraph::loadFile(content_.folder(), "animation/uses_bad.json");
        ADD_FAILURE() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "content/animation/uses_bad.json: /layers/0/states/0/clip: "
                     "content/animation/bad_clip.json: /lengthSeconds: the length must be greater "
                     "than 0 seconds, found -1");
    }
}

}  // namespace
}  // namespace wakeline
