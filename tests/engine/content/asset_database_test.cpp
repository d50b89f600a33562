#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/asset_database.h"
#include "engine/core/content_error.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline {
namespace {

// A file asset whose loader refuses a file that says "bad", as a decoder refuses a damaged image.
struct Note {
    std::string text;
};

// The fixture's scratch folder, read by databases of the test's own.
class DecodeAheadTest : public testing::ContentFixture {
  protected:
    std::atomic<int> loads{0};

    DecodeAheadTest() {
        write("notes/a.note", "alpha");
        write("notes/b.note", "beta");
        write("notes/bad.note", "bad");
    }
    std::unique_ptr<AssetDatabase> database(bool decodeAhead) {
        auto assets = std::make_unique<AssetDatabase>(contentRoot);
        assets->addLoader<Note>([this](const std::filesystem::path& file, AssetDatabase& from) {
            ++loads;
            const std::string name = file.lexically_relative(from.root()).generic_string();
            std::string text = readFileText(file, name);
            if (text == "bad") {
                throw ContentError(name + ": not a note");
            }
            return std::make_shared<Note>(Note{std::move(text)});
        });
        if (decodeAhead) {
            assets->decodeAheadFiles<Note>(".note");
        }
        return assets;
    }
    static std::string errorOf(AssetDatabase& assets, const std::string& path) {
        try {
            assets.load<Note>(path);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }
};

const nlohmann::json document = {
    {"objects",
     {{{"name", "A"}, {"fields", {{"note", "notes/a.note"}, {"again", "notes/./a.note"}}}},
      {{"name", "B"}, {"fields", {{"notes", {"notes/b.note", "notes/bad.note"}}}}},
      {{"name", "C"}, {"fields", {{"missing", "notes/none.note"}, {"out", "../a.note"}}}},
      {{"name", "D"}, {"fields", {{"other", "notes/a.txt"}, {"number", 3}}}}}}};

TEST_F(DecodeAheadTest, AssetsDecodedAheadAreTheOnesLoadWouldMakeEachDecodedOnce) {
    auto assets = database(true);
    assets->decodeAhead(document.dump());
    const auto alpha = assets->load<Note>("notes/a.note");
    EXPECT_EQ(alpha->text, "alpha");
    EXPECT_EQ(assets->load<Note>("notes/./a.note"), alpha);
    EXPECT_EQ(assets->load<Note>("notes/b.note")->text, "beta");
    EXPECT_EQ(assets->pathOf(alpha.get()), "notes/a.note");
    EXPECT_EQ(assets->loadedCount(), 2u);

    // Another document naming what is loaded or already on its way decodes nothing again.
    assets->decodeAhead(document.dump());
    assets.reset();
    // Without threads nothing decodes ahead, and only what was asked for is read.
    EXPECT_EQ(loads.load(), AssetDatabase::decodesAhead ? 4 : 2)
        << "a, b, bad and the missing file, once each";
}

// However content spells a path, it names one asset, kept under one spelling; a spelling that
// leaves the content folder is refused whatever its form.
TEST_F(DecodeAheadTest, EverySpellingOfAPathNamesOneAsset) {
    auto assets = database(false);
    const auto alpha = assets->load<Note>("notes/a.note");
    for (const char* spelling : {"notes/./a.note", "./notes/a.note", "notes//a.note",
                                 "notes/b/../a.note", "notes/../notes/a.note"}) {
        EXPECT_EQ(assets->load<Note>(spelling), alpha) << spelling;
    }
    EXPECT_EQ(assets->pathOf(alpha.get()), "notes/a.note");
    EXPECT_EQ(assets->loadedCount(), 1u);
    EXPECT_EQ(loads.load(), 1);

    const struct {
        const char* spelling;
        const char* error;
    } refused[] = {
        {"", "\"\" is not a path under the content folder"},
        {"/notes/a.note", "\"/notes/a.note\" is not a path under the content folder"},
        {"../a.note", "\"../a.note\" leaves the content folder"},
        {"notes/../../a.note", "\"../a.note\" leaves the content folder"},
        {"..", "\"..\" leaves the content folder"},
    };
    for (const auto& test : refused) {
        EXPECT_EQ(errorOf(*assets, test.spelling), test.error) << test.spelling;
    }
}

TEST_F(DecodeAheadTest, ErrorsComeFromLoadWordForWordAsWithoutDecodingAhead) {
    auto ahead = database(true);
    auto plain = database(false);
    ahead->decodeAhead(document.dump());
    for (const std::string path : {"notes/bad.note", "notes/none.note", "../a.note"}) {
        SCOPED_TRACE(path);
        const std::string expected = errorOf(*plain, path);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(errorOf(*ahead, path), expected);
        // Asked again, the file is read again, as it is without decoding ahead.
        EXPECT_EQ(errorOf(*ahead, path), expected);
    }
}

TEST_F(DecodeAheadTest, FilesNobodyAsksForAreNeverReportedAndTeardownWaitsForWorkers) {
    auto assets = database(true);
    assets->decodeAhead(document.dump());
    assets.reset();
    EXPECT_EQ(loads.load(), AssetDatabase::decodesAhead ? 4 : 0);
}

TEST_F(DecodeAheadTest, OnlyTheMarkedExtensionsAndFoldersAreDecodedAhead) {
    auto unmarked = database(false);
    unmarked->decodeAhead(document.dump());
    unmarked.reset();
    EXPECT_EQ(loads.load(), 0);

    auto elsewhere = database(false);
    elsewhere->decodeAheadFiles<Note>(".note", "elsewhere/");
    elsewhere->decodeAhead(document.dump());
    elsewhere.reset();
    EXPECT_EQ(loads.load(), 0);
}

}  // namespace
}  // namespace wakeline
