/*
 * Feeds the scene loader content that is too deep, too large or not a file, and checks that the
 * load fails with a message. Scenes are written to the scratch folder and loaded through
 * loadError, whose text is searched for the expected part. The last test calls describeJson
 * directly and checks how it words and shortens values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/reflect/contexts.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

// A depth of 0 gives inner alone, which lets a caller supply unbalanced brackets.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

class ContentLimitsTest : public ContentFixture {
  protected:
    // Loads the scene; the load error, or empty when it loaded.
    std::string loadError(const std::string& file) {
        ::testing::internal::CaptureStderr();
        const bool loaded = loadScene(file);
        ::testing::internal::GetCapturedStderr();
        return loaded ? std::string() : lastError();
    }
};

// Content nested far deeper than any scene needs ends the load with a message, not the program
// with a stack overflow, wherever the nesting sits; brackets inside strings are only text.
TEST_F(ContentLimitsTest, DeepNestingIsRefusedWithItsLineAndColumn) {
    struct Case {
        std::string name;
        std::string scene;
        std::string error;  // empty: loads
    };
    // Stops at the value of speed with six brackets open; the cases close them with }}]}]}.
    const std::string sampleWith = R"({"objects": [{"name": "A", "components": [{"type": "Sample",
  "fields": {"speed": )";
    // The columns follow from the limit of 200. In the first case three brackets are open when the
    // value starts at column 42, so its 198th bracket is the 201st in all and stands at 41 + 198 =
    // 239. A field 190 deep makes 6 + 190 = 196, within the limit. The last case ends in an
    // escaped backslash and then the real closing quote, so a scan must pair up backslashes to
    // find where the string ends.
    const Case cases[] = {
        {"a template's components 100,000 deep",
         R"({"objects": [{"name": "A", "components": )" + nested(100'000) + "}]}",
         "scenes/deep.json: line 1, column 239: arrays and objects nest deeper than 200"},
        {"a field 10,000 deep", sampleWith + nested(10'000) + "}}]}]}",
         "scenes/deep.json: line 2, column 217: arrays and objects nest deeper than 200"},
        {"objects in objects", R"({"objects": [)" + nested(0, std::string(300, '{')) + "]}",
         "line 1, column 212: arrays and objects nest deeper than 200"},
        // Within the limit the value reaches the field, and the message stays short.
        {"a field 190 deep", sampleWith + nested(190) + "}}]}]}",
         "fields/speed: expected a number, found an array " + std::string(37, '[') + "..."},
        {"brackets in a string", R"({"objects": [{"name": ")" + std::string(500, '[') + R"("}]})",
         ""},
        {"brackets after an escaped quote in a string",
         R"({"objects": [{"name": "say \")" + std::string(300, '[') + R"(\\"}]})", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        write("scenes/deep.json", test.scene);
        const std::string error = loadError("scenes/deep.json");
        if (test.error.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(test.error), std::string::npos) << error.substr(0, 300);
        }
    }
}

TEST_F(ContentLimitsTest, FilesThatAreNotContentAreRefusedWithoutReadingThemWhole) {
    std::filesystem::create_directories(contentRoot / "scenes" / "folder.json");
    // /dev/zero never ends, so the limit of 64 MiB has to hold for the bytes actually read, not
    // for a size known beforehand.
    std::filesystem::create_symlink("/dev/zero", contentRoot / "scenes" / "endless.json");
    EXPECT_NE(loadError("scenes/folder.json").find("scenes/folder.json: is a folder, not a file"),
              std::string::npos)
        << lastError();
    EXPECT_NE(loadError("scenes/endless.json")
                  .find("scenes/endless.json: larger than 67108864 bytes, the most a content "
                        "file may have"),
              std::string::npos)
        << lastError();
}

TEST(DescribeJson, ShortValuesInFullLongOnesCut) {
    struct Case {
        nlohmann::json value;
        std::string description;
    };
    // Long values are cut to 37 characters before the dots; for the string of x the opening quote
    // is one of them, which leaves 36.
    const Case cases[] = {
        {nullptr, "null"},
        {true, "the boolean true"},
        {1.5, "the number 1.5"},
        {"fast", "the string \"fast\""},
        {nlohmann::json::array({1, 2, 3}), "an array [1,2,3]"},
        {nlohmann::json{{"a", 1}}, "an object {\"a\":1}"},
        {std::string(100, 'x'), "the string \"" + std::string(36, 'x') + "..."},
        {nlohmann::json::parse(nested(5000)), "an array " + std::string(37, '[') + "..."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(describeJson(test.value), test.description);
    }
}

}  // namespace
}  // namespace wakeline::testing
