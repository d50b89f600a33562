/*
 * Drives the progress store against real files in a temporary folder and checks both what it
 * answers from memory and what is on disk. A save writes progress.txt.new, renames the present
 * file to progress.txt.previous and then renames the new file in, so a good state is on disk at
 * each step. The tests damage, remove or block these files between one store and the next, reopen,
 * and compare values, reported problems, printed text and the files kept aside. Further tests
 * cover saving in the background, folder permissions and the default path taken from the
 * environment.
 */
#include "engine/storage/progress_store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "engine/storage/crc32.h"
#include "tests/engine/storage/temporary_folder.h"

namespace wakeline {
namespace {

using testing::HasSubstr;

constexpr std::string_view header = "wakeline-progress 1\n";

// content followed by its correct checksum line: damage that only the parser can catch.
std::string sealed(std::string_view content) {
    // Room for 8 hex digits and the closing zero. %08x keeps leading zeros, as the reader insists
    // on 8 digits.
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08x", crc32(content));
    return std::string(content) + "crc32 " + checksum + "\n";
}

// Google Test allows one stderr capture at a time, so the action must not call reopen(), which
// captures as well.
std::string printedBy(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// The store as a fresh start of the game sees it; what it printed while loading is in `printed`.
std::unique_ptr<ProgressStore> reopen(const std::filesystem::path& file,
                                      std::string* printed = nullptr) {
    // Covers just the loading; what the store prints later goes to the test's own output unless
    // printedBy() is used. The capture also keeps expected messages out of that output.
    testing::internal::CaptureStderr();
    auto store = std::make_unique<ProgressStore>(file);
    std::string captured = testing::internal::GetCapturedStderr();
    if (printed != nullptr) {
        *printed = captured;
    }
    // The caller owns the store, so a call such as reopen(file)->setInt(...) opens it, saves and
    // closes it within one statement.
    return store;
}

// Reads the file with the parser, past the store's memory. A damaged file fails the test but does
// not stop it, and the values parsed are returned as they are.
ProgressValues valuesOnDisk(const std::filesystem::path& file) {
    ProgressParseResult parsed = parseProgress(readFileBytes(file));
    EXPECT_FALSE(parsed.error) << file << ": " << parsed.error->cause;
    return parsed.values;
}

class ProgressStoreTest : public testing::Test {
  protected:
    std::filesystem::path folder() const { return folder_.path(); }
    std::filesystem::path file() const { return folder_.path() / "progress.txt"; }
    std::filesystem::path previousFile() const { return folder_.path() / "progress.txt.previous"; }
    // Exists only while a save is under way, so finding it afterwards means that a save left
    // something behind.
    std::filesystem::path newFile() const { return folder_.path() / "progress.txt.new"; }

    // After this the file holds {CharacterSkin3=1, TotalCoins=150} and its previous copy holds
    // {TotalCoins=150}.
    static void saveTwoStates(const std::filesystem::path& target) {
        // With the default timing each setInt() is a save of its own: the second one moves the
        // first one's file to the previous copy.
        ProgressStore store(target);
        store.setInt("TotalCoins", 150);
        store.setInt("CharacterSkin3", 1);
    }
    void saveTwoStates() const { saveTwoStates(file()); }

    // A fresh folder for each case of a table, named by its number.
    std::filesystem::path nextCaseFolder() { return folder() / std::to_string(++caseCount_); }

    // The two prefixes do not overlap: an aside copy of the previous file starts with
    // "progress.txt.previous.", which this one does not match.
    std::vector<std::string> damagedNames() const {
        return fileNamesStartingWith(folder(), "progress.txt.damaged-");
    }
    std::vector<std::string> damagedPreviousNames() const {
        return fileNamesStartingWith(folder(), "progress.txt.previous.damaged-");
    }

  private:
    TemporaryFolder folder_;
    // Raised before use, so the first case gets the folder "1".
    int caseCount_ = 0;
};

TEST_F(ProgressStoreTest, ReadsBackWhatWasWrittenAndSeesItAfterReopening) {
    // Neither folder exists: opening must not create them, and the first write must.
    const std::filesystem::path nestedFile = folder() / "not" / "yet" / "progress.txt";
    std::string printed;
    {
        std::unique_ptr<ProgressStore> openedStore = reopen(nestedFile, &printed);
        ProgressStore& store = *openedStore;
        EXPECT_FALSE(std::filesystem::exists(folder() / "not")) << "created before the first write";
        EXPECT_EQ(store.getInt("TotalCoins"), 0);
        EXPECT_FALSE(store.hasKey("TotalCoins"));

        store.setInt("TotalCoins", 10);
        store.setInt("TotalCoins", 11);
        // A stored 0 and a missing key both read as 0; hasKey() is what tells them apart.
        store.setInt("LevelCount", 0);
        store.setInt("Lowest", INT_MIN);
        store.setInt("Highest", INT_MAX);
        store.setInt("Negative", -42);
        store.setInt("CharacterGun0", 1);
        store.setInt("CharacterSkin12", 1);
        EXPECT_EQ(store.getInt("TotalCoins"), 11);
        EXPECT_TRUE(store.hasKey("LevelCount"));
        EXPECT_EQ(store.getInt("CharacterSkin1"), 0) << "an index is not a prefix match";
        EXPECT_EQ(store.path(), nestedFile);
    }
    // Holds only what was printed while opening: a file that does not exist yet is no problem to
    // report.
    EXPECT_EQ(printed, "");

    // The first store has ended with the block above, so everything read here comes from disk.
    std::unique_ptr<ProgressStore> openedReopened = reopen(nestedFile, &printed);
    ProgressStore& reopened = *openedReopened;
    const ProgressValues expected = {
        {"TotalCoins", 11}, {"LevelCount", 0},    {"Lowest", INT_MIN},    {"Highest", INT_MAX},
        {"Negative", -42},  {"CharacterGun0", 1}, {"CharacterSkin12", 1},
    };
    EXPECT_EQ(reopened.values(), expected);
    EXPECT_TRUE(reopened.problems().empty());
    // Values just loaded are already on disk and do not count as changes.
    EXPECT_FALSE(reopened.hasUnsavedChanges());
    EXPECT_EQ(printed, "");
}

// Readers keep what they read with the change count: it must move with every stored value and
// with nothing else.
TEST_F(ProgressStoreTest, ChangeCountMovesExactlyWhenAValueIsStored) {
    // A save before the table, so that the first row changes an existing key from 10 to 11.
    ProgressStore store(file());
    store.setInt("TotalCoins", 10);
    struct Case {
        const char* name;
        void (*write)(ProgressStore& store);
        bool counts;
    };
    // The rows share one store and build on each other: "the same value" writes 11 because the
    // first row stored 11. Changing their order changes what they test.
    const Case cases[] = {
        {"a different value", [](ProgressStore& s) { s.setInt("TotalCoins", 11); }, true},
        {"a new key", [](ProgressStore& s) { s.setInt("CharacterSkin2", 1); }, true},
        {"a new key holding 0", [](ProgressStore& s) { s.setInt("LevelCount", 0); }, true},
        {"the same value", [](ProgressStore& s) { s.setInt("TotalCoins", 11); }, false},
        {"a rejected key", [](ProgressStore& s) { s.setInt("Bad=Key", 3); }, false},
        {"only reads",
         [](ProgressStore& s) {
             (void)s.getInt("TotalCoins");
             (void)s.hasKey("Missing");
         },
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::uint64_t before = store.changeCount();
        each.write(store);
        // Asks whether the count moved, not by how much.
        EXPECT_EQ(store.changeCount() != before, each.counts);
    }
}

TEST_F(ProgressStoreTest, EachWriteIsOnDiskAndThePreviousCopyHoldsTheStateBeforeIt) {
    ProgressStore store(file());
    store.setInt("TotalCoins", 1);
    EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"TotalCoins", 1}}));
    EXPECT_FALSE(std::filesystem::exists(previousFile())) << "nothing was saved before";

    // With coins at 2 the file holds 2 and the previous copy 1, then 3 and 2, then 4 and 3.
    for (int coins = 2; coins <= 4; ++coins) {
        store.setInt("TotalCoins", coins);
        EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"TotalCoins", coins}}));
        EXPECT_EQ(valuesOnDisk(previousFile()), (ProgressValues{{"TotalCoins", coins - 1}}));
    }
    // A second save of 4 would push the present file into the previous copy, which would then hold
    // 4 instead of 3 and no older state would be left.
    store.setInt("TotalCoins", 4);
    EXPECT_EQ(valuesOnDisk(previousFile()), (ProgressValues{{"TotalCoins", 3}}))
        << "an unchanged value is not written again";
    EXPECT_FALSE(std::filesystem::exists(newFile()));
}

// One way to spoil a good file, and the place and reason the store must report for it.
struct DamageCase {
    std::string_view name;
    // From the good file's bytes to the damaged ones.
    std::function<std::string(const std::string&)> damage;
    // Counted from 1, as the message gives it.
    int line;
    // Needs to be only a part of the message; the path, the line and what was done with the file
    // are checked apart from it.
    std::string_view cause;
};

// The text must contain what is to be replaced: otherwise find() gives npos and replace() throws.
std::string replacedFirst(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Searches from the end and keeps everything before the checksum line, with the line break that
// precedes it.
std::string withoutChecksumLine(const std::string& good) {
    return good.substr(0, good.rfind("crc32 "));
}

TEST_F(ProgressStoreTest, DamagedFileIsKeptAsideAndThePreviousCopyIsUsed) {
    using Good = const std::string&;
    const DamageCase cases[] = {
        {"empty file", [](Good) { return std::string(); }, 1, "the file is empty"},
        {"cut inside the header", [](Good good) { return good.substr(0, 10); }, 1,
         "the file ends inside this line (cut short)"},
        {"cut after the header", [](Good) { return std::string(header); }, 2,
         "the file ends before its checksum line (cut short)"},
        {"cut inside a value line",
         [](Good good) { return good.substr(0, good.find("TotalCoins=1") + 12); }, 3,
         "the file ends inside this line"},
        {"cut before the checksum line", [](Good good) { return withoutChecksumLine(good); }, 4,
         "the file ends before its checksum line"},
        {"cut inside the checksum line", [](Good good) { return good.substr(0, good.size() - 4); },
         4, "the file ends inside this line"},
        {"last line break missing", [](Good good) { return good.substr(0, good.size() - 1); }, 4,
         "the file ends inside this line"},
        // '5' ^ 0x02 is '7': still a number, only the checksum sees it.
        {"flipped bit in a value", [](Good good) { return replacedFirst(good, "=150", "=170"); }, 4,
         "checksum mismatch"},
        // '1' ^ 0x40 is 'q'.
        {"flipped bit turns a digit into a letter",
         [](Good good) { return replacedFirst(good, "=150", "=q50"); }, 3,
         "value \"q50\" of key \"TotalCoins\" is not a whole number"},
        {"flipped bit in a key",
         [](Good good) { return replacedFirst(good, "TotalCoins", "totalCoins"); }, 4,
         "checksum mismatch"},
        {"wrong checksum", [](Good good) { return withoutChecksumLine(good) + "crc32 0badf00d\n"; },
         4, "checksum mismatch: the file says 0badf00d"},
        {"checksum not hex", [](Good good) { return withoutChecksumLine(good) + "crc32 xyz\n"; }, 4,
         "expected 8 hex digits after \"crc32 \", found \"xyz\""},
        {"text after the checksum", [](Good good) { return good + "TotalCoins=999999\n"; }, 5,
         "text follows the checksum line"},
        {"garbage", [](Good) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, 1,
         "expected the header \"wakeline-progress 1\", found \"\\x89PNG\\x0d\""},
        {"Windows line ends",
         [](Good good) {
             std::string text;
             for (char character : good) {
                 text += character == '\n' ? std::string("\r\n") : std::string(1, character);
             }
             return text;
         },
         1, "found \"wakeline-progress 1\\x0d\""},
        {"newer format version",
         [](Good) { return sealed("wakeline-progress 2\nTotalCoins=150\n"); }, 1,
         "format version 2 is not one this build reads (it reads version 1)"},
        {"value above the int range",
         [](Good) { return sealed(std::string(header) + "TotalCoins=2147483648\n"); }, 2,
         "value \"2147483648\" of key \"TotalCoins\" is outside the 32-bit integer range"},
        {"value below the int range",
         [](Good) { return sealed(std::string(header) + "TotalCoins=-2147483649\n"); }, 2,
         "is outside the 32-bit integer range"},
        {"value with a plus sign",
         [](Good) { return sealed(std::string(header) + "TotalCoins=+150\n"); }, 2,
         "is not a whole number"},
        {"empty value", [](Good) { return sealed(std::string(header) + "TotalCoins=\n"); }, 2,
         "value \"\" of key \"TotalCoins\" is not a whole number"},
        {"duplicate key",
         [](Good) { return sealed(std::string(header) + "TotalCoins=150\nTotalCoins=0\n"); }, 3,
         "key \"TotalCoins\" appears a second time"},
        {"empty key", [](Good) { return sealed(std::string(header) + "=150\n"); }, 2,
         "key \"\" is empty or holds control characters"},
        {"line without '='", [](Good) { return sealed(std::string(header) + "TotalCoins 150\n"); },
         2, "expected key=value or the checksum line, found \"TotalCoins 150\""},
    };
    for (const DamageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A folder of its own for each row, so files kept aside by one row cannot be counted in
        // another.
        const std::filesystem::path caseFolder = nextCaseFolder();
        const std::filesystem::path caseFile = caseFolder / "progress.txt";
        saveTwoStates(caseFile);
        // Taken before the reopening, to show that recovery uses the previous copy without
        // rewriting it.
        const std::string previousBytes = readFileBytes(caseFolder / "progress.txt.previous");
        const std::string damagedBytes = testCase.damage(readFileBytes(caseFile));
        writeFileBytes(caseFile, damagedBytes);

        std::string printed;
        std::unique_ptr<ProgressStore> openedStore = reopen(caseFile, &printed);
        ProgressStore& store = *openedStore;

        // The state one save back: CharacterSkin3, written by the last save, is lost with the
        // damaged file.
        EXPECT_EQ(store.values(), (ProgressValues{{"TotalCoins", 150}}));
        ASSERT_EQ(store.problems().size(), 1u);
        const std::string message = store.problems()[0];
        // The message has a fixed order: path, line, cause, where the file was kept, and what was
        // loaded in its place.
        EXPECT_THAT(message, HasSubstr(caseFile.string() + ": line " +
                                       std::to_string(testCase.line) + ": "));
        EXPECT_THAT(message, HasSubstr(testCase.cause));
        EXPECT_THAT(message, HasSubstr("; kept aside as progress.txt.damaged-"));
        EXPECT_THAT(message, HasSubstr("; loaded the previous copy progress.txt.previous"));
        EXPECT_EQ(printed, "wakeline: " + message + "\n");

        // The final dot leaves out progress.txt itself. Two names must remain, the aside copy
        // first because "damaged" sorts before "previous"; a leftover .new file would make three.
        const std::vector<std::string> kept = fileNamesStartingWith(caseFolder, "progress.txt.");
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_THAT(message, HasSubstr(kept[0]));
        EXPECT_EQ(readFileBytes(caseFolder / kept[0]), damagedBytes);
        EXPECT_EQ(kept[1], "progress.txt.previous");
        EXPECT_EQ(readFileBytes(caseFolder / kept[1]), previousBytes);
        // Recovery loads the previous copy but writes nothing: the main name stays free until the
        // next save.
        EXPECT_FALSE(std::filesystem::exists(caseFile));

        // The first save after the recovery. It must create a new main file and leave the damaged
        // bytes as they were found.
        store.setInt("TotalCoins", 151);
        EXPECT_EQ(readFileBytes(caseFolder / kept[0]), damagedBytes) << "a later save touched it";
        // Opened twice on purpose, once for its problems and once for its values; a clean load
        // leaves nothing behind that the second one could trip over.
        EXPECT_TRUE(reopen(caseFile)->problems().empty());
        EXPECT_EQ(reopen(caseFile)->values(), (ProgressValues{{"TotalCoins", 151}}));
    }
}

TEST_F(ProgressStoreTest, BothCopiesDamagedStartsEmptyAndKeepsBothAside) {
    saveTwoStates();
    writeFileBytes(file(), "garbage\n");
    writeFileBytes(previousFile(), std::string(header));

    std::string printed;
    std::unique_ptr<ProgressStore> openedStore = reopen(file(), &printed);
    ProgressStore& store = *openedStore;

    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(store.problems().size(), 2u);
    // The previous copy's problem comes first. The main file's message follows because it ends
    // with the outcome, which depends on whether the previous copy could be used.
    EXPECT_THAT(store.problems()[0], HasSubstr(previousFile().string() + ": line 2: "));
    EXPECT_THAT(store.problems()[0], HasSubstr("kept aside as progress.txt.previous.damaged-"));
    EXPECT_THAT(store.problems()[1], HasSubstr(file().string() + ": line 1: expected the header"));
    EXPECT_THAT(store.problems()[1], HasSubstr("kept aside as progress.txt.damaged-"));
    EXPECT_THAT(store.problems()[1],
                HasSubstr("the previous copy progress.txt.previous is damaged too: starting "
                          "with EMPTY progress (both damaged copies are kept)"));
    // What was printed matches the list exactly, one line for each problem and in the same order.
    EXPECT_EQ(printed,
              "wakeline: " + store.problems()[0] + "\nwakeline: " + store.problems()[1] + "\n");

    const std::vector<std::string> damaged = damagedNames();
    const std::vector<std::string> damagedPrevious = damagedPreviousNames();
    ASSERT_EQ(damaged.size(), 1u);
    ASSERT_EQ(damagedPrevious.size(), 1u);
    EXPECT_EQ(readFileBytes(folder() / damaged[0]), "garbage\n");
    EXPECT_EQ(readFileBytes(folder() / damagedPrevious[0]), header);

    // Saving from the empty state must not touch either of the files kept aside.
    store.setInt("TotalCoins", 5);
    EXPECT_EQ(readFileBytes(folder() / damaged[0]), "garbage\n");
    EXPECT_EQ(readFileBytes(folder() / damagedPrevious[0]), header);
    EXPECT_EQ(reopen(file())->values(), (ProgressValues{{"TotalCoins", 5}}));
}

TEST_F(ProgressStoreTest, DamagedMainWithoutPreviousCopyStartsEmptyAndSaysSo) {
    {
        ProgressStore store(file());
        // A single save, so no previous copy exists yet.
        store.setInt("TotalCoins", 150);
    }
    // Cut off in the middle of a key, as a partly written file would be.
    writeFileBytes(file(), "wakeline-progress 1\nTotalCo");

    std::unique_ptr<ProgressStore> openedStore = reopen(file());
    ProgressStore& store = *openedStore;

    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0],
                HasSubstr("there is no previous copy: starting with EMPTY progress"));
    EXPECT_EQ(damagedNames().size(), 1u);
}

TEST_F(ProgressStoreTest, DamagedPreviousCopyIsKeptAsideWhileTheGoodMainFileIsUsed) {
    saveTwoStates();
    // The main file stays good, so no value is lost; the damage is still reported and the bytes
    // are kept.
    writeFileBytes(previousFile(), "damaged");

    std::unique_ptr<ProgressStore> openedStore = reopen(file());
    ProgressStore& store = *openedStore;

    // Both keys are there, so the values come from the main file: the previous copy held the coins
    // alone.
    EXPECT_EQ(store.values(), (ProgressValues{{"CharacterSkin3", 1}, {"TotalCoins", 150}}));
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0], HasSubstr(previousFile().string() + ": line 1: "));
    EXPECT_THAT(store.problems()[0], HasSubstr("the main file is good and in use"));
    ASSERT_EQ(damagedPreviousNames().size(), 1u);
    EXPECT_EQ(readFileBytes(folder() / damagedPreviousNames()[0]), "damaged");

    // The damaged copy has left its name free, so this save can put the good main file there.
    store.setInt("TotalCoins", 151);
    EXPECT_EQ(valuesOnDisk(previousFile()),
              (ProgressValues{{"CharacterSkin3", 1}, {"TotalCoins", 150}}));
}

// A save stopped between renaming the file to the previous copy and renaming the new file in.
TEST_F(ProgressStoreTest, MissingMainFileSilentlyUsesThePreviousCopy) {
    saveTwoStates();
    // Leaves the folder as such an interrupted save would: a previous copy and no main file.
    std::filesystem::remove(file());

    std::string printed;
    std::unique_ptr<ProgressStore> openedStore = reopen(file(), &printed);
    ProgressStore& store = *openedStore;

    EXPECT_EQ(store.values(), (ProgressValues{{"TotalCoins", 150}}));
    // Nothing is damaged here, so the player is not told anything.
    EXPECT_TRUE(store.problems().empty());
    EXPECT_EQ(printed, "");

    // There is no main file to move, so this save must leave the previous copy as it is: it goes
    // on holding the coins alone.
    store.setInt("LevelCount", 1);
    EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"LevelCount", 1}, {"TotalCoins", 150}}));
    EXPECT_EQ(valuesOnDisk(previousFile()), (ProgressValues{{"TotalCoins", 150}}));
}

TEST_F(ProgressStoreTest, FolderAtTheFilePathIsKeptAsideAsUnreadable) {
    saveTwoStates();
    std::filesystem::remove(file());
    // A folder opens but cannot be read as a file. The message thus has a reason from the system
    // in place of a line number.
    std::filesystem::create_directory(file());

    std::unique_ptr<ProgressStore> openedStore = reopen(file());
    ProgressStore& store = *openedStore;

    EXPECT_EQ(store.values(), (ProgressValues{{"TotalCoins", 150}}));
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0], HasSubstr(file().string() + ": cannot read it: "));
    ASSERT_EQ(damagedNames().size(), 1u);
    // Moved aside by renaming, like a file, so whatever it holds is kept.
    EXPECT_TRUE(std::filesystem::is_directory(folder() / damagedNames()[0]));
}

TEST_F(ProgressStoreTest, DamageFoundTwiceWithinASecondKeepsBothFiles) {
    saveTwoStates();
    writeFileBytes(file(), "first damage");
    // Recovers from the first damage and saves, which puts a good main file back. It is then
    // damaged again at once, so both aside copies are likely to be made within the same second.
    reopen(file())->setInt("TotalCoins", 151);
    writeFileBytes(file(), "second damage");
    reopen(file());

    const std::vector<std::string> damaged = damagedNames();
    // Two names, so the second copy did not replace the first although the time may be the same.
    ASSERT_EQ(damaged.size(), 2u);
    std::vector<std::string> contents = {readFileBytes(folder() / damaged[0]),
                                         readFileBytes(folder() / damaged[1])};
    // Sorted because the names do not promise which of the two damages is listed first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

// One obstacle to saving. block() runs once a good state is on disk and the store is open;
// unblock() clears the way for the next write.
struct WriteFailureCase {
    std::string_view name;
    std::string_view step;  // as the message names it
    std::function<void(const std::filesystem::path& folder)> block;
    std::function<void(const std::filesystem::path& folder)> unblock;
};

// Folders standing where the store must write a file: refused even for root, unlike permissions.
TEST_F(ProgressStoreTest, FailedWriteIsReportedKeptInMemoryAndSavedByTheNextWrite) {
    const WriteFailureCase cases[] = {
        {"new file's name taken by a folder", "writing ",
         [](const std::filesystem::path& caseFolder) {
             // The folder inside keeps progress.txt.new from being empty, so a plain remove cannot
             // clear it away.
             std::filesystem::create_directories(caseFolder / "progress.txt.new" / "inside");
         },
         [](const std::filesystem::path& caseFolder) {
             std::filesystem::remove_all(caseFolder / "progress.txt.new");
         }},
        {"previous copy's name taken by a folder", "renaming to progress.txt.previous ",
         [](const std::filesystem::path& caseFolder) {
             // The file has to go first: a folder cannot be created under a name that a file
             // holds.
             std::filesystem::remove(caseFolder / "progress.txt.previous");
             std::filesystem::create_directories(caseFolder / "progress.txt.previous" / "inside");
         },
         [](const std::filesystem::path& caseFolder) {
             std::filesystem::remove_all(caseFolder / "progress.txt.previous");
         }},
    };
    for (const WriteFailureCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::filesystem::path caseFolder = nextCaseFolder();
        const std::filesystem::path caseFile = caseFolder / "progress.txt";
        saveTwoStates(caseFile);
        // Opened before the obstacle is put up, so loading finds nothing wrong and the one problem
        // counted below comes from saving.
        ProgressStore store(caseFile);
        const std::string goodBytes = readFileBytes(caseFile);
        testCase.block(caseFolder);

        // Two writes fail here, yet one message is expected: a failure that repeats is not
        // reported again.
        std::string printed = printedBy([&] {
            store.setInt("TotalCoins", 151);
            store.setInt("CharacterGun1", 1);
        });

        EXPECT_EQ(store.getInt("TotalCoins"), 151);
        EXPECT_EQ(store.getInt("CharacterGun1"), 1);
        // Memory is ahead of the disk: the game goes on with 151 while the file still holds 150.
        EXPECT_TRUE(store.hasUnsavedChanges());
        ASSERT_EQ(store.problems().size(), 1u) << "the same failure is reported once";
        const std::string message = store.problems()[0];
        EXPECT_THAT(message, HasSubstr(caseFile.string() + ": could not save: "));
        // Tells the two rows apart: the first fails on writing the new file, the second on the
        // rename that comes after it.
        EXPECT_THAT(message, HasSubstr(testCase.step));
        EXPECT_THAT(message, HasSubstr("Is a directory"));
        EXPECT_THAT(message, HasSubstr("the next write tries again"));
        EXPECT_EQ(printed, "wakeline: " + message + "\n");
        // In the second row the new file was already complete when the rename failed; the main
        // file must still be in place.
        EXPECT_EQ(readFileBytes(caseFile), goodBytes) << "the last good state is on disk";

        testCase.unblock(caseFolder);
        // A save writes all values, so this one key also brings the two that failed before it to
        // disk.
        store.setInt("CharacterGun2", 1);
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(valuesOnDisk(caseFile), (ProgressValues{{"CharacterGun1", 1},
                                                          {"CharacterGun2", 1},
                                                          {"CharacterSkin3", 1},
                                                          {"TotalCoins", 151}}));
        EXPECT_FALSE(std::filesystem::exists(caseFolder / "progress.txt.new"));
    }
}

TEST_F(ProgressStoreTest, FolderThatCannotBeCreatedIsReportedAndRetried) {
    const std::filesystem::path blocker = folder() / "blocker";
    // A plain file where the parent folder should be: the folder cannot be created, and the system
    // answers "Not a directory".
    writeFileBytes(blocker, "a file where the folder should be");
    const std::filesystem::path blockedFile = blocker / "progress.txt";
    std::unique_ptr<ProgressStore> openedStore = reopen(blockedFile);
    ProgressStore& store = *openedStore;
    EXPECT_TRUE(store.problems().empty()) << "nothing saved there is not damage";

    // The printed text is caught just to keep the output quiet; the message is read from
    // problems() below.
    printedBy([&] { store.setInt("TotalCoins", 3); });
    EXPECT_EQ(store.getInt("TotalCoins"), 3);
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0],
                HasSubstr(blockedFile.string() + ": could not save: writing "));
    EXPECT_THAT(store.problems()[0], HasSubstr("Not a directory"));

    // Clears the name only. The store has to create the folder itself when it tries again.
    std::filesystem::remove(blocker);
    store.setInt("LevelCount", 1);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(valuesOnDisk(blockedFile), (ProgressValues{{"LevelCount", 1}, {"TotalCoins", 3}}));
}

// The game's store saves on a writer thread: what flush() or the end of the store returns with is
// on disk, a burst of writes ends as its last values, and a failed save is reported through flush
// and tried again by the next one.
TEST_F(ProgressStoreTest, BackgroundSavesAreOnDiskAfterFlushAndWhenTheStoreEnds) {
    {
        ProgressStore store(file(), ProgressStore::SaveTiming::inBackground);
        // The 500 values may be saved in fewer steps, as a later value replaces one still waiting;
        // what counts is that the last one arrives.
        for (int coins = 1; coins <= 500; ++coins) {
            store.setInt("TotalCoins", coins);
        }
        store.setInt("LevelCount", 3);
        EXPECT_EQ(store.getInt("TotalCoins"), 500) << "memory answers at once";
        // Waits for the writer thread, so the file may be read directly afterwards.
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"LevelCount", 3}, {"TotalCoins", 500}}));
        EXPECT_FALSE(std::filesystem::exists(newFile()));
        // Not followed by a flush: the store's destructor has to bring it to disk.
        store.setInt("ReplayCount", 1);
    }
    EXPECT_EQ(valuesOnDisk(file()),
              (ProgressValues{{"LevelCount", 3}, {"ReplayCount", 1}, {"TotalCoins", 500}}))
        << "the end of the store saves what is left";
    EXPECT_TRUE(reopen(file())->problems().empty());
}

TEST_F(ProgressStoreTest, FailedBackgroundSaveIsReportedByFlushAndRetried) {
    const std::filesystem::path blocker = folder() / "blocker";
    writeFileBytes(blocker, "a file where the folder should be");
    const std::filesystem::path blockedFile = blocker / "progress.txt";
    ProgressStore store(blockedFile, ProgressStore::SaveTiming::inBackground);
    // Starts as true, so the false expected below can come only from flush().
    bool isSaved = true;
    std::string printed = printedBy([&] {
        store.setInt("TotalCoins", 3);
        // Must stay inside the captured action: by the time it returns the writer thread has tried
        // and its message has been printed.
        isSaved = store.flush();
    });
    EXPECT_FALSE(isSaved);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("TotalCoins"), 3);
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0], HasSubstr(blockedFile.string() + ": could not save: "));
    EXPECT_THAT(printed, HasSubstr("could not save"));

    std::filesystem::remove(blocker);
    // No new value is set in between: flush() by itself is enough to start another try.
    EXPECT_TRUE(store.flush()) << "flush tries a failed save again";
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(valuesOnDisk(blockedFile), (ProgressValues{{"TotalCoins", 3}}));
}

// A disk that takes no more bytes (here a file-size limit, which fails write() as a full disk
// does) fails the background save, flush says so, and the last good file stays.
TEST_F(ProgressStoreTest, WriteRefusedByTheDiskFailsTheFlushAndKeepsTheLastGoodFile) {
    {
        // Saves at once and ends, leaving a good file for the child to fail against.
        ProgressStore store(file());
        store.setInt("TotalCoins", 5);
    }
    const std::string goodBytes = readFileBytes(file());
    // The file-size limit and the signal setting apply to the whole process, so they are set in a
    // child and end with it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child answers with its exit status, as a failed expectation in it would not reach the
    // parent. It leaves through _exit(), which runs no destructors, so the fixture's folder is
    // left to the parent.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing
        // 16 bytes are fewer than the 20 of the header line, so even the smallest save is too
        // large.
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(::open("/dev/null", O_WRONLY), 2);
        // Opened after the limit is set, which stops writing but not reading: the good file still
        // loads.
        ProgressStore store(file(), ProgressStore::SaveTiming::inBackground);
        store.setInt("TotalCoins", 6);
        const bool isSaved = store.flush();
        // "File too large" is the system's text for EFBIG, so the problem must name the true
        // reason and be the only one.
        const bool isReported = store.problems().size() == 1 &&
                                store.problems()[0].find("File too large") != std::string::npos;
        ::_exit(!isSaved && store.hasUnsavedChanges() && isReported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported by flush";
    EXPECT_EQ(readFileBytes(file()), goodBytes);
    // The new file cut off at the limit must be removed and not left lying beside the good one.
    EXPECT_FALSE(std::filesystem::exists(newFile()));
}

TEST_F(ProgressStoreTest, UnusableValueIsReportedWithFileKeyAndWhatIsDone) {
    // No LevelCount is ever set: the report repeats the key, the value and the remedy it is given
    // and adds the file's path.
    ProgressStore store(file());
    std::string printed =
        printedBy([&] { store.reportUnusableValue("LevelCount", -1, "level index 0 is played"); });
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_EQ(store.problems()[0], file().string() +
                                       ": \"LevelCount\" holds -1, which the game cannot use: "
                                       "level index 0 is played");
    EXPECT_EQ(printed, "wakeline: " + store.problems()[0] + "\n");
}

// Root ignores folder permissions, so these run only as an ordinary user.
class ProgressStorePermissionTest : public ProgressStoreTest {
  protected:
    // A skip in SetUp() also skips the test body, so the tests themselves need no check for root.
    void SetUp() override {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "root ignores folder permissions";
        }
    }
    // Gives write permission back even after a failed assertion, so that the temporary folder can
    // be cleared away.
    void TearDown() override { ::chmod(folder().c_str(), 0755); }
};

TEST_F(ProgressStorePermissionTest, ReadOnlyFolderFailsTheWriteUntilItIsWritableAgain) {
    ProgressStore store(file());
    store.setInt("TotalCoins", 150);
    const std::string goodBytes = readFileBytes(file());
    // Files in the folder can still be read, but none can be created, renamed or removed, and a
    // save needs that.
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);

    printedBy([&] { store.setInt("TotalCoins", 151); });
    EXPECT_EQ(store.getInt("TotalCoins"), 151);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0], HasSubstr("could not save: writing "));
    EXPECT_THAT(store.problems()[0], HasSubstr("Permission denied"));
    // Since the new file could not even be created, the main file was not touched.
    EXPECT_EQ(readFileBytes(file()), goodBytes);

    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    // Saves the 151 that failed before along with its own value.
    store.setInt("LevelCount", 2);
    EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"LevelCount", 2}, {"TotalCoins", 151}}));
}

TEST_F(ProgressStorePermissionTest, DamagedFileThatCannotBeKeptAsideBlocksSavingUntilItCan) {
    saveTwoStates();
    writeFileBytes(file(), "damaged");
    // Set before the reopening, so the damaged file is found but cannot be renamed.
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);

    std::unique_ptr<ProgressStore> openedStore = reopen(file());
    ProgressStore& store = *openedStore;
    // Loading does not depend on keeping the file aside: the previous copy is still read and used.
    EXPECT_EQ(store.values(), (ProgressValues{{"TotalCoins", 150}}));
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_THAT(store.problems()[0], HasSubstr("could not keep it aside (Permission denied): it "
                                               "stays in place and nothing is saved until it can"));

    printedBy([&] { store.setInt("TotalCoins", 151); });
    EXPECT_TRUE(store.hasUnsavedChanges());
    // A second, different problem: the first came from loading, this one from the save that was
    // refused.
    ASSERT_EQ(store.problems().size(), 2u);
    EXPECT_THAT(store.problems()[1],
                HasSubstr("not saved: the damaged progress.txt must be kept aside first"));
    // Saving over it would destroy the only copy of the damaged bytes.
    EXPECT_EQ(readFileBytes(file()), "damaged");

    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    // With the folder writable again, this write first moves the damaged file aside and then saves
    // both pending values.
    printedBy([&] { store.setInt("LevelCount", 1); });
    EXPECT_FALSE(store.hasUnsavedChanges());
    ASSERT_EQ(damagedNames().size(), 1u);
    EXPECT_EQ(readFileBytes(folder() / damagedNames()[0]), "damaged");
    EXPECT_EQ(valuesOnDisk(file()), (ProgressValues{{"LevelCount", 1}, {"TotalCoins", 151}}));
    // Still the last good state: the damaged file went aside and not into the previous copy.
    EXPECT_EQ(valuesOnDisk(previousFile()), (ProgressValues{{"TotalCoins", 150}}));
}

TEST_F(ProgressStoreTest, InvalidKeysAreReportedAndNotStored) {
    const std::string_view invalidKeys[] = {"", "Total=Coins", "Total\nCoins", "Tab\tKey"};
    ProgressStore store(file());
    for (std::string_view key : invalidKeys) {
        SCOPED_TRACE(quotedForMessage(key));
        std::string printed = printedBy([&] { store.setInt(key, 5); });
        EXPECT_FALSE(store.hasKey(key));
        EXPECT_EQ(store.getInt(key), 0);
        // The key is quoted with its control characters escaped, so a line break in it cannot
        // split the message.
        EXPECT_THAT(store.problems().back(),
                    HasSubstr(file().string() + ": key " + quotedForMessage(key) + " rejected"));
        EXPECT_EQ(printed, "wakeline: " + store.problems().back() + "\n");
    }
    // Each rejected key is a problem of its own, unlike a failing save, which is reported once.
    EXPECT_EQ(store.problems().size(), std::size(invalidKeys));
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing valid was ever written";
}

// Works on the process's real environment, so both variables are kept before a test and put back
// after it; otherwise later tests would see the changed values.
class ProgressStoreDefaultPathTest : public testing::Test {
  protected:
    void SetUp() override { saved_ = {savedVariable("XDG_DATA_HOME"), savedVariable("HOME")}; }
    void TearDown() override {
        setVariable("XDG_DATA_HOME", saved_[0]);
        setVariable("HOME", saved_[1]);
    }

    // Keeps "not set" apart from "set to nothing", so that each can be restored as it was. The
    // text is copied because setenv() may overwrite what getenv() points to.
    static std::optional<std::string> savedVariable(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    // No value removes the variable; a value replaces what was there.
    static void setVariable(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    // XDG_DATA_HOME first, then HOME; TearDown() relies on this order.
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(ProgressStoreDefaultPathTest, HonoursXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::filesystem::path expected;
    };
    // An absolute XDG_DATA_HOME wins and needs no HOME; otherwise the path is built below HOME
    // with .local/share added.
    const Case cases[] = {
        {"/data", "/home/rider", "/data/wakeline/progress.txt"},
        {std::nullopt, "/home/rider", "/home/rider/.local/share/wakeline/progress.txt"},
        {"", "/home/rider", "/home/rider/.local/share/wakeline/progress.txt"},
        // A relative XDG_DATA_HOME is invalid by the XDG rules.
        {"relative/data", "/home/rider", "/home/rider/.local/share/wakeline/progress.txt"},
        {"/data", std::nullopt, "/data/wakeline/progress.txt"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        // Both variables are set or removed for each row, so nothing is carried over from the row
        // before.
        setVariable("XDG_DATA_HOME", testCase.dataHome);
        setVariable("HOME", testCase.home);
        EXPECT_EQ(ProgressStore::defaultPath(), testCase.expected);
    }
}

TEST_F(ProgressStoreDefaultPathTest, WithoutXdgDataHomeOrHomeFallsBackToTheWorkingFolder) {
    setVariable("XDG_DATA_HOME", std::nullopt);
    setVariable("HOME", "");
    std::filesystem::path path;
    // The path is assigned inside the action because the warning is printed while it is being
    // worked out.
    std::string printed = printedBy([&] { path = ProgressStore::defaultPath(); });
    // A relative path, so where the progress ends up depends on the folder the game is started
    // from; the warning tells the player so.
    EXPECT_EQ(path, std::filesystem::path("wakeline/progress.txt"));
    EXPECT_EQ(printed,
              "wakeline: neither XDG_DATA_HOME nor HOME is set: progress is saved in "
              "wakeline/progress.txt below the working folder\n");
}

}  // namespace
}  // namespace wakeline
