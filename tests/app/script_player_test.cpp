/*
 * Plays small input scripts against a scene written to a temporary folder and checks that they end
 * in calls on a counting component. The fixture writes the content files; a test then builds a
 * GameSession from settings(), adds a ScriptPlayer as its driver, runs frames and reads the
 * counters in Tally. The first test also records the input of its session and plays that recording
 * in a second one, so the content and settings must be the same for both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_session.h"
#include "app/input_recorder.h"
#include "app/script_player.h"
#include "engine/input/input.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/slider.h"
#include "platform/swipe_detector.h"

namespace wakeline {
namespace {

// Counts what the widgets call, and shows a panel after a second.
class Tally : public Behaviour {
  public:
    // The scene points this at Continue, which is active itself but sits under the inactive Later;
    // that is why update() switches on the parent.
    Handle<GameObject> Panel;
    int Clicks = 0;
    int Holds = 0;
    int Lets = 0;
    float HeldSince = 0;
    float HeldFor = 0;
    int UpSwipes = 0;
    int DownSwipes = 0;

    void Go() { ++Clicks; }
    void Hold() {
        ++Holds;
        // Unscaled time, so a change of the time scale would not alter the measured hold.
        HeldSince = static_cast<float>(runtime().time().unscaledTime);
    }
    void Let() {
        ++Lets;
        HeldFor = static_cast<float>(runtime().time().unscaledTime) - HeldSince;
    }
    void update() override {
        // Sampled once a frame, so a detector that reported one gesture over two frames would give
        // a count of 2.
        if (SwipeDetector* swipes = SwipeDetector::current()) {
            UpSwipes += swipes->isSwipeUp() ? 1 : 0;
            DownSwipes += swipes->isSwipeDown() ? 1 : 0;
        }
        if (Panel && runtime().time().time > 1.0) {
            Panel->transform().parent()->gameObject().setActive(true);
        }
    }
    // The scene text finds fields and operations by these strings: renaming "Panel", "Go", "Hold"
    // or "Let" here means renaming it there too.
    static void reflect(TypeBuilder<Tally>& type) {
        type.field("Panel", &Tally::Panel)
            .field("Clicks", &Tally::Clicks)
            .field("Holds", &Tally::Holds)
            .field("Lets", &Tally::Lets)
            .field("HeldFor", &Tally::HeldFor)
            .field("UpSwipes", &Tally::UpSwipes)
            .field("DownSwipes", &Tally::DownSwipes)
            .operation("Go", &Tally::Go)
            .operation("Hold", &Tally::Hold)
            .operation("Let", &Tally::Let);
    }
};

// Tally refers to "continue" before that object is listed, so references have to work forwards.
// The slider starts at 90 of 0 to 180, which makes a drag to 150 show as a change.
const char* const sceneText = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Tally", "id": "tally",
     "fields": {"Panel": {"ref": "continue"}}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 600], "sizeDelta": [300, 120]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "tally"}, "operation": "Go"}]}}]},
     {"name": "Ride", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -600], "sizeDelta": [300, 300]}},
        {"type": "Image"},
        {"type": "PointerBinding", "fields": {
           "onPointerDown": [{"target": {"ref": "tally"}, "operation": "Hold"}],
           "onPointerUp": [{"target": {"ref": "tally"}, "operation": "Let"}]}}]},
     {"name": "Steer", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -400], "sizeDelta": [800, 80]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 180, "value": 90}}]},
     {"name": "Later", "active": false, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}],
      "children": [
        {"name": "Continue", "id": "continue", "components": [
           {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [300, 120]}},
           {"type": "Image"},
           {"type": "Button", "fields": {"onClick": [{"target": {"ref": "tally"}, "operation": "Go"}]}}]}]}]}
]})";

class ScriptPlayerTest : public ::testing::Test {
  protected:
    // The process id keeps test programs that run at the same time out of each other's files.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("wakeline-script-" + std::to_string(::getpid()));

    // The folders come first because an ofstream does not create them. The streams are
    // temporaries, closed at the end of their statement, so the files are complete before a
    // session reads them.
    ScriptPlayerTest() {
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "input");
        std::ofstream(root / "build.json")
            << R"({"scenes": [{"name": "Widgets", "file": "scenes/widgets.json"}]})";
        // A session reads the input actions; these widgets are pressed by script lines only.
        std::ofstream(root / "input" / "actions.json") << R"({"actions": {}})";
        std::ofstream(root / "scenes" / "widgets.json") << sceneText;
    }
    ~ScriptPlayerTest() override { std::filesystem::remove_all(root); }

    // Tally is registered through the settings because the session's own setup has to know the
    // type when it loads the scene.
    SessionSettings settings() const {
        SessionSettings result;
        result.contentRoot = root;
        result.saveFile = root / "progress.txt";
        result.registerMore = [](EngineContext& context) { context.registry.add<Tally>("Tally"); };
        return result;
    }
    static Tally& tally(GameSession& session) {
        return *session.runtime().findObjectOfType<Tally>();
    }
};

TEST_F(ScriptPlayerTest, ActionsReachTheBoundOperationsThroughTheRealInput) {
    // Declared outside the block so that they outlive the first session, which is gone before the
    // replay opens the same save file.
    nlohmann::json first;
    std::string recording;
    long frames = 0;
    {
        GameSession session(settings());
        InputRecorder recorder;
        // Attached before any frame runs, so the recording holds the input from the start.
        recorder.attach(*session.runtime().system<Input>());
        session.addDriver(
            std::make_unique<ScriptPlayer>(session.context(), parseInputScript(R"(
at 0.1 click Canvas/Play
wait click @Tally.Panel
after 0.2 hold #Tally.Hold 0.5
wait drag Canvas/Steer 150
after 0.1 swipe up
after 0.1 swipe down
)",
                                                                               "widgets.script")));
        // The second line can run only after Tally shows the panel, past one second of game time;
        // the 600 frames bound the wait.
        ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 600));
        session.runFrames(5);
        ASSERT_TRUE(session.driver<ScriptPlayer>()->problems().empty())
            << session.driver<ScriptPlayer>()->problems()[0];

        EXPECT_EQ(tally(session).Clicks, 2);  // Play, then Continue once its panel showed
        EXPECT_EQ(tally(session).Holds, 1);
        EXPECT_EQ(tally(session).Lets, 1);
        // The tolerance is one and a half frames at 60 a second, so 0.475 to 0.525 passes.
        EXPECT_NEAR(tally(session).HeldFor, 0.5f, 1.5f / 60.0f);
        EXPECT_NEAR(session.runtime().findObjectOfType<Slider>()->value(), 150.0f, 1.0f);
        EXPECT_EQ(tally(session).UpSwipes, 1);  // once per gesture
        EXPECT_EQ(tally(session).DownSwipes, 1);

        first = session.report();
        // Wall-clock time differs between equal runs, so it is taken out of both reports.
        first.erase("realSeconds");
        recording = recorder.text();
        frames = session.frames();
    }

    // The recording replays to the same run.
    GameSession replay(settings());
    // The recorder writes script text, so the same parser and player read it back.
    replay.addDriver(
        std::make_unique<ScriptPlayer>(replay.context(), parseInputScript(recording, "recording")));
    // The exact frame count, including the five extra frames, because the reports are compared
    // whole.
    replay.runFrames(frames);
    nlohmann::json second = replay.report();
    second.erase("realSeconds");
    EXPECT_EQ(first, second);
}

TEST_F(ScriptPlayerTest, PressingAnInactiveWidgetIsAProblem) {
    GameSession session(settings());
    session.addDriver(std::make_unique<ScriptPlayer>(
        session.context(), parseInputScript("at 0 click Canvas/Later/Continue\n", "s")));
    session.runFrames(3);
    auto& problems = session.driver<ScriptPlayer>()->problems();
    ASSERT_EQ(problems.size(), 1u);
    // The message gives script name, line number, the target as written and the path of the object
    // it resolved to.
    EXPECT_EQ(problems[0], "s:1: \"Canvas/Later/Continue\" (Canvas/Later/Continue) is not active");
    EXPECT_EQ(tally(session).Clicks, 0);
}

}  // namespace
}  // namespace wakeline
