/*
 * Runs animators through whole engine frames and checks which operations their clip events call,
 * where child transforms end up, and what they report on bad input. The fixture writes clips and a
 * graph as JSON files, and loadPanel builds a scene from them and keeps pointers to its animator
 * and event log. A test then steps runFrame with chosen lengths and compares the log, local
 * positions or captured stderr with values worked out by hand. Clip time adds up over the frames
 * of a test, so changing one frame length shifts the later expectations. The last test uses an
 * engine context of its own on the game's real content folder.
 */
#include "engine/animation/animator.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/animation_module.h"
#include "engine/animation/animation_system.h"
#include "engine/core/transform.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

// Writes down the clip events that reach it; "Close" switches its own object off, as a panel
// does at the end of its closing clip.
class EventLog : public Behaviour {
  public:
    // Kept in call order, since several tests check the order as well as the calls. Tests clear it
    // to leave out what earlier frames fired.
    std::vector<std::string> calls;

    void Mark(std::string word) { calls.push_back(word); }
    void Count(int amount) { calls.push_back("count " + std::to_string(amount)); }
    // std::to_string prints six decimals, so 0.5 becomes "scale 0.500000". The expectations build
    // their text with the same function.
    void Scale(float factor) { calls.push_back("scale " + std::to_string(factor)); }
    void Close() {
        // Written down before the object goes inactive, so the log shows that the event arrived
        // even though it ends the panel's frame.
        calls.push_back("close");
        gameObject().setActive(false);
    }

    // Clip events name operations by these strings, so each one must match the text passed to
    // event() below.
    static void reflect(TypeBuilder<EventLog>& type) {
        type.operation("Mark", &EventLog::Mark)
            .operation("Count", &EventLog::Count)
            .operation("Scale", &EventLog::Scale)
            .operation("Close", &EventLog::Close);
    }
};

// The argument kind becomes the JSON key of the argument: event(0.25, "Count", "int", 4) gives
// {"time": 0.25, "operation": "Count", "int": 4}. Without a kind the argument is left out
// altogether.
json event(float time, const char* operation, const char* argumentKind = nullptr,
           json argument = nullptr) {
    json result = {{"time", time}, {"operation", operation}};
    if (argumentKind) {
        result[argumentKind] = argument;
    }
    return result;
}

// Two keys, one at 0 and one at the clip's end. Equal from and to values hold the target still for
// the whole clip, so a blended result then depends on weights alone and not on clip time.
json moveTrack(const char* target, json from, json to, float lengthSeconds) {
    return {{"target", target},
            {"property", "localPosition"},
            {"keys", {{{"time", 0}, {"value", from}}, {{"time", lengthSeconds}, {"value", to}}}}};
}

// A panel-like graph: "Open" (1 s, events, moves Body from (0,0,0) to (0,2,0)) goes to "Close"
// on the trigger "Hide" with a 0.5 s crossfade; "Close" (0.5 s, raises Body's x) calls "Close"
// at its end. A second layer "Lean" plays "Tilt", which moves Body/Arm, at weight 0.5.
class AnimatorTest : public ContentFixture {
  protected:
    AnimatorTest() {
        // Scenes name "Animator" and "EventLog" as component types, so both registrations come
        // before any test loads a scene.
        registerAnimationModule(engine);
        engine.registry.add<EventLog>("EventLog");
        // The clip is called "Opening" and its state "Open", so a test can tell whether a call
        // answers with the clip's name or the state's.
        writeJson("animation/open.json",
                  {{"name", "Opening"},
                   {"lengthSeconds", 1},
                   {"loop", true},
                   {"tracks", {moveTrack("Body", {0, 0, 0}, {0, 2, 0}, 1)}},
                   {"events",
                    {event(0, "Mark", "string", "opened"), event(0.25, "Count", "int", 4),
                     event(0.5, "Scale", "float", 0.5)}}});
        // Both events sit at 0.5 s, the very end. "Close" comes first in the list, so the "Mark"
        // behind it shows whether events still fire once the object is inactive.
        writeJson("animation/close.json",
                  {{"name", "Closing"},
                   {"lengthSeconds", 0.5},
                   {"tracks", {moveTrack("Body", {1, 0, 0}, {1, 0, 0}, 0.5)}},
                   {"events", {event(0.5, "Close"), event(0.5, "Mark", "string", "after")}}});
        // Holds Arm at (4, 0, 0). Over the scene's (0, 0, 8), a layer weight w gives x = 4w and z
        // = 8(1 - w), which lets a test read the weight from either axis.
        writeJson("animation/tilt.json",
                  {{"name", "Tilt"},
                   {"lengthSeconds", 1},
                   {"tracks", {moveTrack("Body/Arm", {4, 0, 0}, {4, 0, 0}, 1)}}});
        // "Open" is listed first in its layer and is the state the tests expect on entering. The
        // only way from it to "Close" is the trigger, so nothing changes state unless a test asks
        // for it.
        writeJson("animation/panel.json",
                  {{"parameters", {{{"name", "Hide"}, {"kind", "trigger"}}}},
                   {"layers",
                    {{{"name", "Base"},
                      {"states",
                       {{{"name", "Open"},
                         {"clip", "animation/open.json"},
                         {"transitions",
                          {{{"to", "Close"},
                            {"crossfadeSeconds", 0.5},
                            {"conditions", {{{"parameter", "Hide"}, {"test", "set"}}}}}}}},
                        {{"name", "Close"}, {"clip", "animation/close.json"}}}}},
                     {{"name", "Lean"},
                      {"weight", 0.5},
                      {"states", {{{"name", "Tilt"}, {"clip", "animation/tilt.json"}}}}}}}});
    }

    void writeJson(const std::string& path, const json& value) { write(path, value.dump()); }

    // A scene of one object "Panel" with an animator, an event log and the children Body/Arm;
    // Arm starts at (0, 0, 8).
    void loadPanel(const json& animatorFields = {{"controller", "animation/panel.json"}}) {
        // The animator and the event log sit on the same object, because clip events look for
        // their operations among the components of the animator's own object.
        json scene = {
            {"objects",
             {{{"name", "Panel"},
               {"components",
                {{{"type", "Animator"}, {"fields", animatorFields}}, {{"type", "EventLog"}}}},
               {"children",
                {{{"name", "Body"},
                  {"children", {{{"name", "Arm"}, {"position", {0, 0, 8}}}}}}}}}}}};
        writeJson("scenes/panel.json", scene);
        ASSERT_TRUE(loadScene("scenes/panel.json")) << lastError();
        animator = find("Panel")->getComponent<Animator>();
        log = find("Panel")->getComponent<EventLog>();
    }

    // The position is relative to the parent, so Arm's value is not changed by the movement of
    // Body above it.
    Vector3 positionOf(const std::string& path) { return find(path)->transform().localPosition(); }

    // Both are null until loadPanel has run. The components belong to the scene's object, and the
    // fixture only points at them.
    Animator* animator = nullptr;
    EventLog* log = nullptr;
};

TEST_F(AnimatorTest, LoadsItsGraphAndClipsThroughTheAssetDatabaseOnce) {
    loadPanel();
    ASSERT_TRUE(animator->controller);
    // Loading the path again must give the very asset the animator holds, not an equal copy.
    EXPECT_EQ(engine.assets.load<AnimationGraph>("animation/panel.json"), animator->controller);
    EXPECT_EQ(engine.assets.load<AnimationClip>("animation/open.json"),
              animator->controller->layers()[0].states[0].clip)
        << "the graph's clips are the database's";
    EXPECT_EQ(animator->layerCount(), 2);
    // No frame has run yet, so the first state is entered as part of loading the scene.
    EXPECT_EQ(animator->currentStateName(0), "Open");
    EXPECT_EQ(animator->currentClipName(0), "Opening");
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.5f);
}

TEST_F(AnimatorTest, BadGraphFilesStopTheSceneWithFileAndPlace) {
    // The graph itself is well formed; only the clip it names does not exist. The failure
    // therefore arises one file deeper than the one the scene asks for.
    write("animation/broken.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Open", "clip": "animation/missing.json"}]}]})");
    json scene = {
        {"objects",
         {{{"name", "Panel"},
           {"components",
            {{{"type", "Animator"}, {"fields", {{"controller", "animation/broken.json"}}}}}}}}}};
    writeJson("scenes/panel.json", scene);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/panel.json"));
    ::testing::internal::GetCapturedStderr();
    // The message leads with the graph file and the JSON path of the entry that names the clip, so
    // the reader is sent to the place to edit. The check below makes sure the missing clip is
    // named too.
    EXPECT_NE(lastError().find("content/animation/broken.json: /layers/0/states/0/clip: "),
              std::string::npos)
        << lastError();
    EXPECT_NE(lastError().find("missing.json"), std::string::npos) << lastError();
}

TEST_F(AnimatorTest, ClipEventsCallTheOperationsOfItsObjectOncePerPassWithTheirArguments) {
    loadPanel();
    // The frame lengths here are powers of two, which floats add without rounding. That is what
    // lets the next frame land exactly on the event at 0.25 s; steps of 0.1 could fall just short
    // of it.
    engine.runtime.runFrame(0.125f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"opened"})) << "time 0 on entering";
    engine.runtime.runFrame(0.125f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"opened", "count 4"})) << "exactly at 0.25";
    // Goes from 0.25 to 0.5. "Count" at 0.25 does not fire again while "Scale" at 0.5 does, so a
    // frame covers the times after its start up to and including its end.
    engine.runtime.runFrame(0.25f);
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"opened", "count 4", "scale " + std::to_string(0.5f)}));

    log->calls.clear();
    // From 0.5 to 0.75 there is no event to cross.
    engine.runtime.runFrame(0.25f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{}));
    engine.runtime.runFrame(0.25f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"opened"})) << "the loop starts again at 1";
}

TEST_F(AnimatorTest, ALongFrameFiresEveryPassItCrossesInOrder) {
    // Unscaled time lets a single frame of 2 s reach the animator in full.
    loadPanel({{"controller", "animation/panel.json"}, {"unscaledTime", true}});
    engine.runtime.runFrame(0.1f);
    log->calls.clear();
    engine.runtime.runFrame(2.0f);  // 0.1 to 2.1: real time is not capped
    // The events after 0.1 fall at 0.25, 0.5, 1.0, 1.25, 1.5 and 2.0 s of running time. The next
    // would be at 2.25, past the frame's end at 2.1.
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"count 4", "scale " + std::to_string(0.5f), "opened",
                                        "count 4", "scale " + std::to_string(0.5f), "opened"}));
}

TEST_F(AnimatorTest, TracksPoseChildTransformsAndUpperLayersBlendFromTheScenePose) {
    loadPanel();
    engine.runtime.runFrame(0.25f);
    // A quarter of the way from y = 0 to y = 2.
    EXPECT_NEAR(positionOf("Panel/Body").y, 0.5f, 1e-5f);
    Vector3 arm = positionOf("Panel/Body/Arm");
    EXPECT_NEAR(arm.x, 2, 1e-5f) << "half of 4 at layer weight 0.5";
    EXPECT_NEAR(arm.z, 4, 1e-5f) << "half of the scene's 8";

    // At full weight the layer replaces the scene's pose: x is all of 4 and nothing is left of z =
    // 8. Body has meanwhile reached 0.5 s, halfway to y = 2.
    animator->setLayerWeight(1, 1);
    engine.runtime.runFrame(0.25f);
    EXPECT_NEAR(positionOf("Panel/Body").y, 1, 1e-5f);
    EXPECT_NEAR(positionOf("Panel/Body/Arm").x, 4, 1e-5f);
    EXPECT_NEAR(positionOf("Panel/Body/Arm").z, 0, 1e-5f);

    // The frame before wrote z = 0 into Arm. Getting 8 back shows that each frame blends from the
    // remembered scene pose and not from the transform's last value.
    animator->setLayerWeight(1, 0);
    engine.runtime.runFrame(0.25f);
    EXPECT_NEAR(positionOf("Panel/Body/Arm").z, 8, 1e-5f) << "weight 0 leaves the scene pose";
}

TEST_F(AnimatorTest, ATriggerCrossfadesAndTheCurrentClipIsTheHeavierOne) {
    loadPanel();
    engine.runtime.runFrame(0.1f);
    animator->setTrigger("Hide");
    // This frame takes the transition at its end, so the crossfade itself has not advanced yet and
    // "Opening" still weighs more.
    engine.runtime.runFrame(0.1f);
    EXPECT_TRUE(animator->isInTransition(0));
    EXPECT_EQ(animator->currentClipName(0), "Opening");
    // The fade has now run 0.3 of its 0.5 s, giving "Closing" a weight of 0.6. "Opening" keeps
    // running meanwhile and stands at 0.1 + 0.1 + 0.3 = 0.5 s.
    engine.runtime.runFrame(0.3f);
    EXPECT_EQ(animator->currentClipName(0), "Closing");
    EXPECT_TRUE(animator->isInState("Close"));
    std::vector<PlayingClip> clips = animator->currentClips(0);
    ASSERT_EQ(clips.size(), 2u);
    // The heavier clip is listed first, though it is the one that started later.
    EXPECT_EQ(clips[0].name, "Closing");
    EXPECT_NEAR(clips[0].weight, 0.6f, 1e-5f);
    // Body: Opening at 0.5 s shows y = 1, Closing shows x = 1; blended 0.4 : 0.6.
    EXPECT_NEAR(positionOf("Panel/Body").x, 0.6f, 1e-5f);
    EXPECT_NEAR(positionOf("Panel/Body").y, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndAnEventThatClosesThePanelEndsItsFrame) {
    loadPanel();
    engine.runtime.runFrame(0.1f);
    animator->play("Close");
    EXPECT_EQ(animator->currentStateName(0), "Close") << "at once, before any update";
    EXPECT_FALSE(animator->isInTransition(0));
    // Drops the "opened" left by the first frame, so that only events of "Close" can show up.
    log->calls.clear();
    // The two frames bring "Close" to 0.3 and then 0.6 s, so the second one crosses both events at
    // 0.5 s together.
    engine.runtime.runFrame(0.3f);
    engine.runtime.runFrame(0.3f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"close"}))
        << "the event after \"Close\" in the same frame is dropped with the panel switched off";
    EXPECT_FALSE(find("Panel")->activeSelf());
    // The animator leaves the system when its object goes inactive, even though that happens from
    // an event raised during the system's own work.
    EXPECT_EQ(engine.runtime.system<AnimationSystem>()->animatorCount(), 0u);
}

TEST_F(AnimatorTest, ReactivatingStartsTheGraphAfreshFromTheFirstScenePose) {
    loadPanel();
    // The raised weight and the other state are both changes that reactivating must undo.
    animator->setLayerWeight(1, 1);
    animator->play("Close");
    engine.runtime.runFrame(0.125f);
    // Makes sure the transform really holds the animated pose before the object is switched off;
    // otherwise the check at the end would prove nothing.
    ASSERT_NEAR(positionOf("Panel/Body/Arm").x, 4, 1e-5f);
    find("Panel")->setActive(false);
    find("Panel")->setActive(true);
    // Checked with no frame in between, so the graph restarts during activation itself.
    EXPECT_EQ(animator->currentStateName(0), "Open");
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.5f);
    log->calls.clear();
    engine.runtime.runFrame(0.125f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"opened"}));
    Vector3 arm = positionOf("Panel/Body/Arm");
    // Half of 4 over the scene's x = 0. Had the pose been taken anew on activation, the base would
    // be (4, 0, 0) and the result x = 4, z = 0.
    EXPECT_NEAR(arm.x, 2, 1e-5f);
    EXPECT_NEAR(arm.z, 4, 1e-5f) << "blended from the scene's pose, not the last animated one";
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunAtTimeScaleZeroAndOthersStand) {
    loadPanel({{"controller", "animation/panel.json"}, {"unscaledTime", true}});
    // Same graph but no "unscaledTime", so the two animators differ in the clock they follow. Its
    // Body starts at y = 0.
    json second = {{"name", "Still"},
                   {"components",
                    {{{"type", "Animator"}, {"fields", {{"controller", "animation/panel.json"}}}},
                     {{"type", "EventLog"}}}},
                   {"children", {{{"name", "Body"}, {"children", {{{"name", "Arm"}}}}}}}};
    GameObject& still =
        engine.loader.buildObject(second, *engine.runtime.scenes().activeScene(), "test object");
    engine.runtime.setTimeScale(0);
    engine.runtime.runFrame(0.25f);
    engine.runtime.runFrame(0.25f);
    // Two frames of 0.25 s of real time bring the clip to 0.5 s, halfway to y = 2.
    EXPECT_NEAR(positionOf("Panel/Body").y, 1, 1e-5f);
    EXPECT_NEAR(still.transform().find("Body")->localPosition().y, 0, 1e-5f);
    // One "opened" over two frames: staying at time 0 does not fire the event at 0 again.
    EXPECT_EQ(still.getComponent<EventLog>()->calls, (std::vector<std::string>{"opened"}))
        << "a standing animator still enters its state";
}

TEST_F(AnimatorTest, EveryComponentWithTheOperationIsCalledAndMissingOnesAreReportedOnce) {
    loadPanel();
    // A second receiver on the same object; the event at time 0 must reach both.
    find("Panel")->addComponent<EventLog>();
    ::testing::internal::CaptureStderr();
    engine.runtime.runFrame(0.1f);
    animator->setBool("Hide", true);
    animator->setFloat("Nope", 1);
    // The same unknown name again, which must add no second line to the output.
    animator->setFloat("Nope", 2);
    std::string errors = ::testing::internal::GetCapturedStderr();
    auto logs = find("Panel")->getComponents<EventLog>();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]->calls, (std::vector<std::string>{"opened"}));
    EXPECT_EQ(errors,
              "wakeline: animator on \"Panel\": parameter \"Hide\" is of kind trigger, not bool\n"
              "wakeline: animator on \"Panel\": unknown parameter \"Nope\"\n");

    // Without its event log the object has no receiver for the clip events.
    write("animation/lonely.json",
          json({{"layers",
                 {{{"name", "Base"},
                   {"states", {{{"name", "Open"}, {"clip", "animation/open.json"}}}}}}}})
              .dump());
    // "Bare" has no children and no other component, so both the clip's track and its events lack
    // a target.
    Animator& bare =
        engine.runtime.scenes().activeScene()->createObject("Bare").addComponent<Animator>();
    // Set after the component was added to a running scene, so the animator must pick up its graph
    // from the field later on.
    bare.controller = engine.assets.load<AnimationGraph>("animation/lonely.json");
    ::testing::internal::CaptureStderr();
    // 0.6 s in all crosses the events at 0, 0.25 and 0.5 once each, hence three lines for
    // operations. The missing child gets a single line although two frames ran.
    engine.runtime.runFrame(0.3f);
    engine.runtime.runFrame(0.3f);
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
              "wakeline: animator on \"Bare\": no child \"Body\" for the clips to animate\n"
              "wakeline: animator on \"Bare\": no component of the object has the operation "
              "\"Mark\" that a clip event calls\n"
              "wakeline: animator on \"Bare\": no component of the object has the operation "
              "\"Count\" that a clip event calls\n"
              "wakeline: animator on \"Bare\": no component of the object has the operation "
              "\"Scale\" that a clip event calls\n");
}

TEST_F(AnimatorTest, AKeptParameterFindsItsIndexAgainInANewGraphAndReportsLikeAName) {
    loadPanel();
    // Kept across the change of controller below, so anything it remembers about the first graph
    // is out of date afterwards.
    AnimatorParameter hide("Hide");
    animator->setTrigger(hide);
    engine.runtime.runFrame(0.1f);
    EXPECT_TRUE(animator->isInTransition(0));

    // "Hide" moves to index 1, behind another trigger a stale index would set.
    writeJson("animation/swapped.json",
              {{"parameters",
                {{{"name", "Show"}, {"kind", "trigger"}}, {{"name", "Hide"}, {"kind", "trigger"}}}},
               {"layers",
                {{{"name", "Base"},
                  {"states", {{{"name", "Open"}, {"clip", "animation/open.json"}}}}}}}});
    animator->controller = engine.assets.load<AnimationGraph>("animation/swapped.json");
    animator->setTrigger(hide);
    json state;
    animator->reportState(state);
    // No frame runs after setTrigger, so the trigger still shows as set. A kept index of 0 would
    // have set "Show" instead.
    EXPECT_EQ(state["parameters"], json::parse(R"({"Show": false, "Hide": true})"));

    ::testing::internal::CaptureStderr();
    animator->setBool(hide, true);
    AnimatorParameter nope("Nope");
    // Two setters with the same unknown parameter share one report, just as two calls by name do.
    animator->setFloat(nope, 1);
    animator->setInteger(nope, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "wakeline: animator on \"Panel\": parameter \"Hide\" is of kind trigger, not bool\n"
              "wakeline: animator on \"Panel\": unknown parameter \"Nope\"\n");
}

TEST_F(AnimatorTest, WithoutAControllerCallsAreReportedAndAnswerNothing) {
    loadPanel({{"controller", nullptr}});
    ::testing::internal::CaptureStderr();
    // Every call down to runFrame meets the missing controller, yet the output holds one line for
    // all of them. Queries answer with an empty name or false.
    animator->setTrigger("Hide");
    animator->play("Open");
    EXPECT_EQ(animator->currentStateName(0), "");
    EXPECT_FALSE(animator->isInState("Open"));
    engine.runtime.runFrame(0.1f);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "wakeline: animator on \"Panel\": no controller is set\n");
}

TEST_F(AnimatorTest, ReportsEachLayersStateClipAndWeightAndTheParameters) {
    loadPanel();
    engine.runtime.runFrame(0.1f);
    animator->setTrigger("Hide");
    json state;
    // Asked before any frame could use up the trigger, so "Hide" is true and the layer is still in
    // "Open".
    animator->reportState(state);
    EXPECT_EQ(state["layers"][0]["state"], "Open");
    EXPECT_EQ(state["layers"][0]["clip"], "Opening");
    EXPECT_EQ(state["layers"][1]["name"], "Lean");
    // 0.5 is exact in binary, so comparing the JSON number for equality is sound here.
    EXPECT_EQ(state["layers"][1]["weight"], 0.5f);
    // A clip's weight is its share within its layer: 1 for the only clip playing, whatever the
    // layer's own weight of 0.5.
    EXPECT_EQ(state["layers"][1]["clips"], json::parse(R"([{"name": "Tilt", "weight": 1}])"));
    EXPECT_EQ(state["parameters"], json::parse(R"({"Hide": true})"));
    json section;
    engine.runtime.system<AnimationSystem>()->report(section);
    EXPECT_EQ(section["animators"], 1);
}

}  // namespace
}  // namespace wakeline::testing

namespace wakeline::testing {
namespace {

// Every graph and clip the game ships loads the way scenes load them.
TEST(AnimationContent, TheGamesGraphsAndClipsLoadThroughTheAssetDatabase) {
    const std::filesystem::path root = WAKELINE_SOURCE_DIR "/content";
    EngineContext game(root);
    registerAnimationModule(game);
    int graphs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "animation")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // The asset database takes paths relative to the content folder with forward slashes, such
        // as "animation/panel.json".
        const std::string path = entry.path().lexically_relative(root).generic_string();
        SCOPED_TRACE(path);
        // The key "layers" tells a graph from a clip, as the two kinds share a folder and an
        // extension.
        const bool isGraph = nlohmann::json::parse(std::ifstream(entry.path())).contains("layers");
        try {
            if (isGraph) {
                EXPECT_GT(game.assets.load<AnimationGraph>(path)->layerCount(), 0);
                ++graphs;
            } else {
                EXPECT_GT(game.assets.load<AnimationClip>(path)->lengthSeconds(), 0);
            }
        } catch (const ContentError& error) {
            // Caught for each file, so one bad file is reported and the rest are still tried.
            ADD_FAILURE() << error.what();
        }
    }
    // Without this the test would pass on a folder that holds no graph at all.
    EXPECT_GT(graphs, 0);
}

}  // namespace
}  // namespace wakeline::testing
