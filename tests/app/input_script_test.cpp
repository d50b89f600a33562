/*
 * Checks the input-script text format from both sides: parseInputScript() turns text into actions,
 * and formatScriptAction() turns an action back into its line. Text that breaks the format must
 * raise a ContentError whose message starts with the script's name and, for a bad line, its
 * number. The tests compare whole messages, so rewording an error in the parser means changing the
 * expected text here too.
 */
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "engine/core/content_error.h"

namespace wakeline {
namespace {

// Every line form reads back to itself once formatted.
TEST(InputScript, EveryFormRoundTrips) {
    // The comparison is character for character, so each line must already be in the form the
    // formatter writes: single spaces, and numbers without spare digits, such as 960.5 rather than
    // 960.50.
    const char* lines[] = {
        "at 0.5 click Canvas/MainPanel/Play",
        "wait click #GameHandler.Action",
        "after 2 release @SkiController.Panel",
        "at 1 press Canvas/ControlPanel/Ride",
        "at 3 hold #SkiController.OnMove 2.5",
        "wait drag Canvas/ControlPanel/Slider 90",
        "at 4 swipe up-left",
        "frame 12 key down keypad-enter",
        "frame 13 key up space",
        "frame 14 key down up raw",
        "frame 120 pointer move 540 960.5",
        "frame 7 touch end 2 10 20",
    };
    for (const char* line : lines) {
        InputScript script = parseInputScript(line, "test.script");
        // Stops the test before actions[0] is read from an empty list.
        ASSERT_EQ(script.actions.size(), 1u) << line;
        EXPECT_EQ(formatScriptAction(script.actions[0]), line);
    }
}

TEST(InputScript, CommentsBlankLinesAndLineNumbers) {
    InputScript script = parseInputScript(
        "# a comment\n\n  # indented comment\nat 1 click #GameHandler.Started\nat 2 swipe down # "
        "flip #GameHandler.Started\n",
        "s");
    ASSERT_EQ(script.actions.size(), 2u);
    EXPECT_EQ(script.actions[0].line, 4);
    EXPECT_EQ(script.actions[0].target, "#GameHandler.Started");
    EXPECT_EQ(script.actions[1].line, 5);
    EXPECT_EQ(formatScriptAction(script.actions[1]), "at 2 swipe down") << "a trailing comment";
}

TEST(InputScript, BadLinesNameTheFileLineAndCause) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"soon click A", "s:1: expected at, after, frame or wait, found \"soon\""},
        {"at x click A", "s:1: expected a game time in seconds, found \"x\""},
        {"at -1 click A", "s:1: times and frames cannot be negative"},
        {"at 1 poke A", "s:1: unknown action \"poke\""},
        {"at 1 click", "s:1: expected a target"},
        {"at 1 swipe left", "s:1: expected up, up-left, up-right or down, found \"left\""},
        {"at 1 key down hyper", "s:1: unknown key \"hyper\""},
        {"at 1 key move a", "s:1: expected down or up, found \"move\""},
        {"at 1 key down up fast", "s:1: expected raw or the end of the line, found \"fast\""},
        {"at 1 key down up raw raw", "s:1: unexpected \"raw\" at the end of the line"},
        {"at 1 pointer down 5", "s:1: expected a screen y"},
        {"wait swipe up", "s:1: wait needs an action with a target"},
        {"\n\nat 1 click A B", "s:3: unexpected \"B\" at the end of the line"},
        // Numbers that parse but never fire or mean nothing.
        {"at nan click A", "s:1: expected a game time in seconds, found \"nan\""},
        {"at inf click A", "s:1: expected a game time in seconds, found \"inf\""},
        {"after 1 hold A inf", "s:1: expected a number of seconds, found \"inf\""},
        {"at 1 drag A -nan", "s:1: expected a slider value, found \"-nan\""},
        // Outside text stays bounded and plain in the message.
        {"at 1 click \x1b[2J", "s:1: control byte \"\\x1b\" at column 12"},
        {"at 1 click A\r\nat 2 poke\x07 B", "s:2: control byte \"\\x07\" at column 10"},
    };
    for (const Case& test : cases) {
        try {
            parseInputScript(test.text, "s");
            // Reached only when the parser accepts the text, so a missing error fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no error for: " << test.text;
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), test.message) << test.text;
        }
    }
}

TEST(InputScript, LongLinesAndTargetsAreRefusedWithoutRepeatingThem) {
    // At 311 bytes this line is well under the 4096 limit, so it is the 256-byte target limit that
    // refuses it. The next one has a one-letter target and reaches 5013 bytes through trailing
    // spaces, which count towards the line's length.
    const std::string longTarget = "at 1 click " + std::string(300, 'A');
    const std::string longLine = "at 1 click A " + std::string(5000, ' ');
    for (const auto& [text, message] :
         {std::pair{longTarget, "s:1: the target is longer than 256 bytes"},
          std::pair{longLine, "s:1: the line is longer than 4096 bytes"}}) {
        try {
            parseInputScript(text, "s");
            ADD_FAILURE() << "no error for a line of " << text.size() << " bytes";
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(InputScript, FilesThatAreNoScriptsAreContentErrors) {
    struct Case {
        const char* file;
        const char* message;
    };
    // These fail before there is a line to blame, so the messages carry the path alone. They rely
    // on a Unix system, where /tmp is a folder and /dev/zero never ends.
    const Case cases[] = {
        {"/nonexistent/wakeline.script",
         "/nonexistent/wakeline.script: cannot open the input script"},
        {"/tmp", "/tmp: is a folder, not an input script"},
        // Endless: read up to the limit, never whole.
        {"/dev/zero", "/dev/zero: the input script is larger than 16777216 bytes"},
    };
    for (const Case& test : cases) {
        try {
            loadInputScript(test.file);
            ADD_FAILURE() << "no error for " << test.file;
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), test.message);
        }
    }
}

}  // namespace
}  // namespace wakeline
