/*
 * Feeds JSON text and files to the input actions reader and checks the table that comes out, or
 * the exact ContentError that stops it. Most cases go through one helper that parses text in
 * memory, while the missing, broken and shipped files go through the loading call that takes a
 * path. Target names are checked in a separate step against a component registry, so a table can
 * read without fault and still fail there. The last test holds the game's own content file to the
 * keys and action names that the controls and autoplay rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/actions/input_actions.h"
#include "engine/core/behaviour.h"
#include "engine/core/content_error.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {
namespace {

// The file name is only a label here: no such file is opened, but the fault messages begin with
// it. Text that is not JSON fails in the parser, before the table's own checks, so callers must
// pass well-formed JSON.
InputActions read(const std::string& text) {
    // The ordered JSON type keeps members as written. A plain nlohmann::json object would sort
    // them by name and lose the file order that the key list is checked for.
    return InputActions::fromJson(nlohmann::ordered_json::parse(text), "input/actions.json");
}

TEST(InputActionsTest, ReadsActionsGatheredTargetsAndKeys) {
    const InputActions table = read(R"({
      "actions": {
        "ride": {"gesture": "hold", "targets": ["#GameHandler.OnMove"]},
        "left": {"gesture": "steer", "targets": ["@Controller.m_Slider"], "valuePerSecond": -60},
        "confirm": {"gesture": "tap", "actions": ["ok", "play"]},
        "ok": {"gesture": "tap", "targets": ["#Tutorial.ReStart"]},
        "play": {"gesture": "tap", "targets": ["Canvas/MainPanel/Play", "#GameHandler.Started"]},
        "flip": {"gesture": "swipe-up"}},
      "keys": {"up": "ride", "left": "left", "return": "confirm", "w": "flip"}})");

    // Six counts the gathering action "confirm" as an entry of its own beside the two it gathers
    // from.
    ASSERT_EQ(table.actions().size(), 6u);
    const InputAction* steer = table.find("left");
    ASSERT_NE(steer, nullptr);
    EXPECT_EQ(steer->gesture, Gesture::steer);
    // The sign carries the direction of steering, so a negative rate must be kept as given.
    EXPECT_EQ(steer->valuePerSecond, -60);
    // Gathered from later actions, in the order given.
    EXPECT_EQ(table.find("confirm")->targets,
              (std::vector<std::string>{"#Tutorial.ReStart", "Canvas/MainPanel/Play",
                                        "#GameHandler.Started"}));
    EXPECT_EQ(table.find("flip")->gesture, Gesture::swipeUp);
    EXPECT_TRUE(table.find("flip")->targets.empty());

    // Keys in file order; a key without a binding plays nothing.
    ASSERT_EQ(table.keys().size(), 4u);
    // The file lists up, left, return, w, so index 2 is return. Sorted by name the list would be
    // left, return, up, w, and index 2 would be up.
    EXPECT_EQ(table.keys()[2].key, Key::returnKey);
    EXPECT_EQ(table.forKey(Key::up), table.find("ride"));
    EXPECT_EQ(table.forKey(Key::s), nullptr);
    EXPECT_EQ(table.find("none"), nullptr);
    // "play" has two targets; asking for its single target gives the first one listed.
    EXPECT_EQ(table.target("play"), "Canvas/MainPanel/Play");
}

// A message reads as file, place and cause, the place being a path of member names and list
// indices. For a fault at the root that path is empty, which is why the first messages show two
// colons in a row.
TEST(InputActionsTest, FaultsNameTheFileThePlaceAndTheCause) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Some cases also fix which fault wins: a misspelt "target" is reported as an unknown field,
    // not as missing "targets". Gathering goes one level deep: in the chain a, b, c, action b is
    // refused although its gesture matches, because it gathers from c itself.
    const Case cases[] = {
        {R"([])", "input/actions.json: : expected an object, found array"},
        {R"({"keys": {}})", "input/actions.json: : no \"actions\""},
        {R"({"actions": {}, "axes": {}})",
         "input/actions.json: /axes: unknown entry (expected \"actions\" and \"keys\")"},
        {R"({"actions": {"a": {"targets": ["X"]}}})",
         "input/actions.json: /actions/a: no \"gesture\""},
        {R"({"actions": {"a": {"gesture": "pinch", "targets": ["X"]}}})",
         "input/actions.json: /actions/a/gesture: unknown gesture \"pinch\" (known: hold, steer, "
         "tap, swipe-up, swipe-down)"},
        {R"({"actions": {"a": {"gesture": "tap"}}})",
         "input/actions.json: /actions/a: no \"targets\""},
        {R"({"actions": {"a": {"gesture": "tap", "targets": []}}})",
         "input/actions.json: /actions/a/targets: expected a list of at least one string"},
        {R"({"actions": {"a": {"gesture": "tap", "targets": ["X", 3]}}})",
         "input/actions.json: /actions/a/targets/1: expected a string, found number"},
        {R"({"actions": {"a": {"gesture": "tap", "target": "X"}}})",
         "input/actions.json: /actions/a/target: unknown field (expected gesture, targets, "
         "actions or valuePerSecond)"},
        {R"({"actions": {"a": {"gesture": "swipe-down", "targets": ["X"]}}})",
         "input/actions.json: /actions/a: a swipe presses no widget; give it no targets"},
        {R"({"actions": {"a": {"gesture": "steer", "targets": ["X"]}}})",
         "input/actions.json: /actions/a: a steering action needs a \"valuePerSecond\" other "
         "than 0"},
        {R"({"actions": {"a": {"gesture": "steer", "targets": ["X"], "valuePerSecond": "fast"}}})",
         "input/actions.json: /actions/a/valuePerSecond: expected a number, found string"},
        {R"({"actions": {"a": {"gesture": "tap", "targets": ["X"], "actions": ["a"]}}})",
         "input/actions.json: /actions/a: has both \"targets\" and \"actions\"; give one"},
        {R"({"actions": {"a": {"gesture": "tap", "actions": ["b"]}}})",
         "input/actions.json: /actions/a/actions/0: no action \"b\""},
        {R"({"actions": {"a": {"gesture": "tap", "actions": ["b"]},
                         "b": {"gesture": "hold", "targets": ["X"]}}})",
         "input/actions.json: /actions/a/actions/0: \"b\" is not a plain action of the same "
         "gesture"},
        {R"({"actions": {"a": {"gesture": "tap", "actions": ["b"]},
                         "b": {"gesture": "tap", "actions": ["c"]},
                         "c": {"gesture": "tap", "targets": ["X"]}}})",
         "input/actions.json: /actions/a/actions/0: \"b\" is not a plain action of the same "
         "gesture"},
        {R"({"actions": {"a": {"gesture": "tap", "targets": ["X"]}}, "keys": {"hyper": "a"}})",
         "input/actions.json: /keys/hyper: unknown key \"hyper\""},
        {R"({"actions": {"a": {"gesture": "tap", "targets": ["X"]}}, "keys": {"up": "b"}})",
         "input/actions.json: /keys/up: no action \"b\""},
        {R"({"actions": {"a": {"gesture": "tap", "targets": ["X"]}}, "keys": {"up": ["a"]}})",
         "input/actions.json: /keys/up: expected a string, found array"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.json);
        try {
            read(example.json);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "read without a fault";
        } catch (const ContentError& error) {
            // The whole text is compared, so rewording a message in the reader means changing its
            // case here.
            EXPECT_EQ(std::string(error.what()), example.message);
        }
    }
}

TEST(InputActionsTest, AMissingOrBrokenFileIsAContentError) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "wakeline-input-actions-test";
    std::filesystem::create_directories(folder);
    // The first argument is the path to open, the second the name used in messages.
    EXPECT_THROW(InputActions::load(folder / "none.json", "input/none.json"), ContentError);
    { std::ofstream(folder / "broken.json") << R"({"actions": )"; }
    // The unnamed stream above is destroyed at the end of its statement, which closes the file, so
    // the text is on disk before it is loaded.
    try {
        InputActions::load(folder / "broken.json", "input/broken.json");
        ADD_FAILURE() << "a broken file was read";
    } catch (const ContentError& error) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind("input/broken.json: not valid JSON", 0), 0u)
            << error.what();
    }
    std::filesystem::remove_all(folder);
}

// A component with a single operation, just enough for a registry to know one valid target. The
// string given to reflect is the name that "#Stand.Go" refers to.
class Stand final : public Behaviour {
  public:
    void Go() {}
    static void reflect(TypeBuilder<Stand>& type) { type.operation("Go", &Stand::Go); }
};

TEST(InputActionsTest, TargetsAreCheckedAgainstTheRegisteredClasses) {
    ComponentRegistry registry;
    registry.add<Stand>("Stand");
    // "Canvas/Go" passes although nothing registered bears that name: a scene path is not held
    // against the registry.
    const InputActions good = read(R"({"actions": {
        "go": {"gesture": "tap", "targets": ["#Stand.Go", "Canvas/Go"]},
        "again": {"gesture": "tap", "actions": ["go"]}}})");
    EXPECT_NO_THROW(good.checkTargets(registry));

    // The valid first target shows that the fault points at the offending entry, index 1, and not
    // merely at the action.
    const InputActions bad = read(R"({"actions": {
        "go": {"gesture": "tap", "targets": ["#Stand.Go", "#Stand.Stop"]}}})");
    try {
        bad.checkTargets(registry);
        ADD_FAILURE() << "an unknown operation passed";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("input/actions.json: /actions/go/targets/1: ", 0),
                  0u)
            << error.what();
    }
}

TEST(InputActionsTest, TheGamesTableReadsAndEveryKeyOfTheControlsIsBound) {
    const InputActions table = InputActions::load(
        std::filesystem::path(WAKELINE_SOURCE_DIR) / "content" / inputActionsPath,
        "content/input/actions.json");
    struct Binding {
        Key key;
        Gesture gesture;
    };
    const Binding bindings[] = {
        {Key::up, Gesture::hold},    {Key::left, Gesture::steer},  {Key::right, Gesture::steer},
        {Key::w, Gesture::swipeUp},  {Key::s, Gesture::swipeDown}, {Key::returnKey, Gesture::tap},
        {Key::escape, Gesture::tap},
    };
    for (const Binding& binding : bindings) {
        SCOPED_TRACE(std::string(keyName(binding.key)));
        const InputAction* action = table.forKey(binding.key);
        // Fatal on purpose: the next line dereferences the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->gesture, binding.gesture);
    }
    // Keypad Enter and space reach the game as plain keys.
    EXPECT_EQ(table.forKey(Key::keypadEnter), nullptr);
    EXPECT_EQ(table.forKey(Key::space), nullptr);
    // The autoplay's controls.
    for (const char* name :
         {"play", "lesson-hand", "lesson-ok", "continue", "accelerate", "steer-right"}) {
        // These names are looked up as strings, so renaming an action in the content file fails
        // here.
        EXPECT_NO_THROW(table.target(name)) << name;
    }
}

}  // namespace
}  // namespace wakeline
