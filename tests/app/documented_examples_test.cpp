#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/headless_run.h"
#include "app/input_script.h"
#include "app/run_options.h"
#include "app/script_player.h"

namespace wakeline {
namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The indented lines of the first code block after the line that starts with heading.
std::string readmeBlockAfter(const std::string& heading) {
    std::string block;
    bool inSection = false;
    for (const std::string& line : linesOf(WAKELINE_SOURCE_DIR "/README.md")) {
        if (line.rfind(heading, 0) == 0) {
            inSection = true;
        } else if (inSection && line.rfind("    ", 0) == 0) {
            block += line.substr(4) + "\n";
        } else if (inSection && !block.empty()) {
            break;
        }
    }
    return block;
}

// The example lines of the input-script format in its header ("//     " lines before Actions:).
std::string headerExample() {
    std::string block;
    for (const std::string& line : linesOf(WAKELINE_SOURCE_DIR "/app/input_script.h")) {
        if (line.rfind("// Actions:", 0) == 0) {
            break;
        }
        if (line.rfind("//     ", 0) == 0) {
            block += line.substr(7) + "\n";
        }
    }
    return block;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word && word != "#";) {
        words.push_back(word);
    }
    return words;
}

class DocumentedExamplesTest : public ::testing::Test {
  protected:
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("wakeline-examples-" + std::to_string(::getpid()));
    DocumentedExamplesTest() {
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
    }
    ~DocumentedExamplesTest() override { std::filesystem::remove_all(scratch); }
};

// Each documented script plays to its end on the shipped game scene, every target found, on the
// level the README's command line starts at.
TEST_F(DocumentedExamplesTest, TheInputScriptExamplesPlayOnTheShippedGame) {
    struct Case {
        const char* where;
        std::string script;
    };
    for (const Case& test : {Case{"README", readmeBlockAfter("### Input scripts")},
                             Case{"input_script.h", headerExample()}}) {
        SCOPED_TRACE(test.where);
        ASSERT_FALSE(test.script.empty());
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.saveFile = scratch / "progress.txt";
        settings.savedValues = {{"LevelCount", 7}};
        settings.scene = "Game";
        GameSession session(settings);
        auto player = std::make_unique<ScriptPlayer>(session.context(),
                                                     parseInputScript(test.script, test.where));
        ScriptPlayer& script = *player;
        const std::size_t actions = parseInputScript(test.script, test.where).actions.size();
        session.addDriver(std::move(player));
        EXPECT_TRUE(session.runUntil([&] { return script.isFinished(); }, 1800));
        EXPECT_EQ(script.problems(), std::vector<std::string>{});
        EXPECT_EQ(script.actionsDone(), actions);
    }
}

// The README's command lines parse; those that end by themselves run with exit status 0, the
// saved progress kept in a scratch data folder and the script they name beside it.
TEST_F(DocumentedExamplesTest, TheReadmeCommandLinesRun) {
    std::ofstream(scratch / "ride.script") << readmeBlockAfter("### Input scripts");
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    ::setenv("WAKELINE_CONTENT", findContentRoot().c_str(), 0);  // the run leaves the source tree
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    int commands = 0;
    for (const std::string& line : linesOf(WAKELINE_SOURCE_DIR "/README.md")) {
        if (line.rfind("    wakeline ", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(line);
        ++commands;
        std::vector<std::string> words = wordsOf(line);
        const ParsedOptions parsed = parseRunOptions({words.begin() + 1, words.end()});
        ASSERT_EQ(parsed.error, "");
        if (parsed.options.autoplay) {
            continue;  // the nine-level autoplay has its own test
        }
        EXPECT_EQ(runProgram(parsed.options, "wakeline"), 0);
    }
    std::filesystem::current_path(before);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_GE(commands, 4);
}

}  // namespace
}  // namespace wakeline
