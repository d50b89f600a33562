/*
 * Checks whole runs of the program, either through a GameSession driven frame by frame or through
 * runProgram with the options of a command line. The sessions are judged by their report, their
 * saved values and the text of their errors; the program runs by exit code, captured stderr and
 * the report.json they leave behind. The fixture gives a test its own scratch folder for saves,
 * scripts and reports, while the game content comes from the real content root unless a test
 * writes its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "app/game_session.h"
#include "app/headless_run.h"
#include "app/script_player.h"
#include "engine/core/content_error.h"

namespace wakeline {
namespace {

std::filesystem::path scratchFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("wakeline-app-" + std::to_string(::getpid()) + "-" + name);
    // Clears what an interrupted run with the same process id and test name may have left, so a
    // test does not start from old progress.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class SessionTest : public ::testing::Test {
  protected:
    // googletest sets the current test before it builds the fixture, so the name is already there
    // for this initialiser.
    std::filesystem::path scratch =
        scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ~SessionTest() override { std::filesystem::remove_all(scratch); }

    // Real content with the save file in the scratch folder, so a test does not touch a player's
    // progress.
    SessionSettings demo(std::uint64_t seed = 1) const {
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.seed = seed;
        settings.saveFile = scratch / "progress.txt";
        settings.scene = "Demo";
        return settings;
    }
    // Finds an object by its full path, or gives nullptr. The pointer leads into the report, which
    // must outlive it. The report is const, so operator[] cannot add a missing key: "objects" and
    // the "path" of its entries have to exist.
    static const nlohmann::json* object(const nlohmann::json& report, const std::string& path) {
        for (const auto& entry : report["objects"]) {
            if (entry["path"] == path) {
                return &entry;
            }
        }
        return nullptr;
    }
};

TEST_F(SessionTest, DemoRunsItsTimerSequenceAndTemplateCopies) {
    GameSession session(demo());
    // 3.5 s lies between the end of the first copy (0.5 + 2.5 = 3.0 s) and that of the fourth (2 +
    // 2.5 = 4.5 s). The second, if made at 1 s, would end right at 3.5 s, so it is not checked.
    session.runUntil([&] { return session.runtime().time().time >= 3.5; }, 1000);
    nlohmann::json report = session.report();

    EXPECT_EQ(report["scenesLoaded"], nlohmann::json::array({"Demo"}));
    EXPECT_EQ(report["activeScene"], "Demo");
    const nlohmann::json* spawner = object(report, "Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ((*spawner)["components"][0]["fields"]["Spawned"], 4);
    EXPECT_EQ((*object(report, "Lighthouse"))["components"][0]["fields"]["Done"], 3);
    // A field that refers to an object is reported as that object's path.
    EXPECT_EQ((*object(report, "Lighthouse"))["components"][0]["fields"]["Target"],
              "Lighthouse/Lamp");
    // Copies live 2.5 s from their first frame: the first (made at 0.5 s) is gone, the last
    // (made at 2 s) is still there with its child.
    EXPECT_EQ(object(report, "Buoy 1"), nullptr);
    EXPECT_NE(object(report, "Buoy 4/Flag"), nullptr);
    // With no events the report still has the key, holding an empty array.
    EXPECT_EQ(report["analytics"], nlohmann::json::array());
}

TEST_F(SessionTest, SameSeedSameReportApartFromRealTime) {
    // The session ends with the lambda, so the two runs do not hold the same save file at once.
    auto run = [&](std::uint64_t seed) {
        GameSession session(demo(seed));
        session.runFrames(150);
        nlohmann::json report = session.report();
        report.erase("realSeconds");
        return report;
    };
    EXPECT_EQ(run(5), run(5));
}

TEST_F(SessionTest, SetValuesAreSavedBeforeTheFirstScene) {
    SessionSettings settings = demo();
    settings.savedValues = {{"LevelCount", 7}, {"TotalCoins", 12}};
    {
        // The block closes this session before the file is opened again; the second store can know
        // the values only from the disk.
        GameSession session(settings);
        EXPECT_EQ(session.store().getInt("LevelCount"), 7);
    }
    ProgressStore reopened(settings.saveFile);
    EXPECT_EQ(reopened.getInt("LevelCount"), 7);
    EXPECT_EQ(reopened.getInt("TotalCoins"), 12);
}

TEST_F(SessionTest, BadContentAndBadSceneNamesSayWhatAndWhere) {
    std::filesystem::create_directories(scratch / "content" / "scenes");
    std::ofstream(scratch / "content" / "build.json")
        << R"({"scenes": [{"name": "Broken", "file": "scenes/broken.json"}]})";
    std::ofstream(scratch / "content" / "scenes" / "broken.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    SessionSettings settings = demo();
    settings.contentRoot = scratch / "content";
    // The name set by demo() has to go: this build.json has no "Demo", and the error would then be
    // about the scene name instead of the broken component.
    settings.scene = "";
    // Caught by hand instead of with EXPECT_THROW because the text matters: it must name the file,
    // the place inside the JSON and the unknown type. ADD_FAILURE covers a constructor that
    // returns.
    try {
        GameSession session(settings);
        ADD_FAILURE() << "a broken scene started";
    } catch (const ContentError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("scenes/broken.json"), std::string::npos) << message;
        EXPECT_NE(message.find("/objects/0/components/0"), std::string::npos) << message;
        EXPECT_NE(message.find("NoSuchThing"), std::string::npos) << message;
    }

    // Back to the good content, so the scene name is the one thing wrong.
    settings = demo();
    settings.scene = "Nowhere";
    EXPECT_THROW(GameSession session(settings), std::runtime_error);
}

TEST_F(SessionTest, ScriptTargetsThatNeverAppearAreProblemsWithTheirLine) {
    {
        GameSession session(demo());
        session.addDriver(std::make_unique<ScriptPlayer>(
            session.context(), parseInputScript("at 0.1 click Canvas/Nothing\n", "demo.script")));
        session.runFrames(20);
        auto* script = session.driver<ScriptPlayer>();
        ASSERT_EQ(script->problems().size(), 1u);
        EXPECT_EQ(script->problems()[0], "demo.script:1: no object for \"Canvas/Nothing\"");
        // A line that failed counts as done, so a bad target does not keep a run going that waits
        // for its drivers.
        EXPECT_TRUE(session.driversFinished());
    }
    GameSession checked(demo());
    // No frame runs here: the constructor itself reports an unknown component type, even on a wait
    // line, whose target could not appear later.
    ScriptPlayer unknown(checked.context(),
                         parseInputScript("wait click #NoSuchClass.Go\n", "demo.script"));
    ASSERT_EQ(unknown.problems().size(), 1u);
    EXPECT_EQ(unknown.problems()[0], "demo.script:1: no component type \"NoSuchClass\"");
}

// The options carry over from step to step: 0 for a run that finished, 1 for a script file that is
// not there, 2 for a scene that does not exist.
TEST_F(SessionTest, ProgramExitCodes) {
    RunOptions options;
    options.headless = true;
    options.frames = 5;
    options.saveFile = (scratch / "progress.txt").string();
    options.reportFile = (scratch / "report.json").string();
    EXPECT_EQ(runProgram(options, "wakeline"), 0);
    EXPECT_TRUE(std::filesystem::exists(scratch / "report.json"));

    options.inputScript = (scratch / "missing.script").string();
    EXPECT_EQ(runProgram(options, "wakeline"), 1);

    // Without this the missing script would still be in the options and the scene name would not
    // be tested alone.
    options.inputScript.clear();
    options.scene = "Nowhere";
    EXPECT_EQ(runProgram(options, "wakeline"), 2);
}

// A script that did not run to its end failed, however the run ended: a wait for a target that
// never shows, or a time past the end of the run.
TEST_F(SessionTest, ScriptWhoseActionsDidNotAllRunFailsTheRun) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"wait click Canvas/Misspelt\n",
         "script.txt:1: the run ended after 20 frames before this action ran (its target never "
         "appeared); 1 action never ran"},
        {"at 0.1 key down space\nat 900 key up space\nat 901 key down a\n",
         "script.txt:2: the run ended after 20 frames before this action ran (its time never "
         "came); 2 actions never ran"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        // Opening the stream empties the file, so the script of the case before is gone.
        std::ofstream(scratch / "script.txt") << test.script;
        RunOptions options;
        options.headless = true;
        options.scene = "Demo";
        options.frames = 20;
        options.saveFile = (scratch / "progress.txt").string();
        options.inputScript = (scratch / "script.txt").string();
        options.reportFile = (scratch / "report.json").string();
        testing::internal::CaptureStderr();
        // EXPECT lets the test go on to GetCapturedStderr after a wrong code; googletest allows
        // one stderr capture at a time, and the next case starts its own.
        EXPECT_EQ(runProgram(options, "wakeline"), 1);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(test.says), std::string::npos) << printed;
        nlohmann::json report = nlohmann::json::parse(std::ifstream(scratch / "report.json"));
        // The expected text starts with "script.txt:", 11 characters, and cutting them leaves "1:
        // the run ended...". The report has the full path of the script in front of that.
        EXPECT_EQ(report["problems"].back(),
                  (scratch / "script.txt").string() + ":" + std::string(test.says).substr(11));
    }
}

// --ads reaches the local network before the first scene asks for an ad, and the report says
// what the network ran with; what --ads leaves out keeps the network's own setting.
TEST_F(SessionTest, AdSettingsFromTheCommandLineRunTheNetworkAndAreReported) {
    RunOptions options;
    options.headless = true;
    options.scene = "Game";
    options.frames = 5;
    options.saveFile = (scratch / "progress.txt").string();
    options.reportFile = (scratch / "report.json").string();
    // The short keys fill, expiry and delay come back in the report as fillRate, expiryRate and
    // loadDelaySeconds. 0.25 and 0.5 are exact in binary, so plain equality works below.
    ASSERT_EQ(parseAdNetworkChoices("fill=0.25,expiry=0.5,delay=2", options.ads), "");
    ASSERT_EQ(runProgram(options, "wakeline"), 0);
    const nlohmann::json ads =
        nlohmann::json::parse(std::ifstream(scratch / "report.json"))["systems"]["ads"];
    EXPECT_EQ(ads["fillRate"], 0.25);
    EXPECT_EQ(ads["expiryRate"], 0.5);
    EXPECT_EQ(ads["loadDelaySeconds"], 2.0);
    EXPECT_EQ(ads["networkErrorRate"], 0.0) << "left out: the network's own";
}

// Progress that never reached the disk fails the run (exit 1), as the README promises.
TEST_F(SessionTest, ProgressThatCannotBeWrittenFailsTheRun) {
    // A plain file in the place of a folder blocks the save whatever rights the user has, which
    // taking away write permission would not do for root.
    std::ofstream(scratch / "blocker") << "a file where the save folder should be";
    RunOptions options;
    options.headless = true;
    options.scene = "Game";
    options.frames = 5;  // the game scene counts its start in "GameCounter"
    options.saveFile = (scratch / "blocker" / "progress.txt").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(options, "wakeline"), 1);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("could not save"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the saved progress could not be written"), std::string::npos)
        << printed;
}

// The display is switched on however the run ends: after a number of frames, of seconds, or
// when the drivers are done.
TEST_F(SessionTest, ShowFrameTimeShowsTheDisplayWithFramesAndSeconds) {
    struct Case {
        const char* name;
        std::optional<int> frames;
        std::optional<double> seconds;
    };
    // An empty optional means the limit was not given; the third case gives neither.
    for (const Case& test :
         {Case{"frames", 20, {}}, Case{"seconds", {}, 1.0}, Case{"drivers", {}, {}}}) {
        SCOPED_TRACE(test.name);
        RunOptions options;
        options.headless = true;
        options.frames = test.frames;
        options.seconds = test.seconds;
        options.scene = "Game";
        options.showFrameTime = true;
        options.saveFile = (scratch / "progress.txt").string();
        options.reportFile = (scratch / "report.json").string();
        ASSERT_EQ(runProgram(options, "wakeline"), 0);
        // Kept in a variable because counter points into it.
        const nlohmann::json report = nlohmann::json::parse(std::ifstream(scratch / "report.json"));
        const nlohmann::json* counter = object(report, "Canvas/PerformanceCounter");
        ASSERT_NE(counter, nullptr);
        EXPECT_TRUE((*counter)["active"]);
        // The text is checked in the 20-frame case; for the other two it is enough that the
        // display is active.
        if (test.frames) {
            EXPECT_NE((*counter)["text"], "") << "the display has measured frames";
        }
    }
}

}  // namespace
}  // namespace wakeline
