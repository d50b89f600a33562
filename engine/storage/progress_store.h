#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/progress_format.h"

namespace wakeline {

// The game's saved progress: integers under text keys, kept in one text file (see
// progress_format.h). An absent key reads 0. A save writes the whole file to "<file>.new" and
// syncs it, makes the current file "<file>.previous", renames "<file>.new" over the file and syncs
// the folder. At every moment the file or its previous copy is complete and good, so a crash or
// power cut never leaves progress unreadable.
//
// When a save happens is the store's SaveTiming:
// - onEachWrite: a setInt that changes a value is on the storage device when it returns (tools,
//   tests).
// - inBackground (the game): setInt only changes memory and wakes a writer thread, which saves
//   the latest values at once, so a flash write never stalls a frame. Writes that come while a
//   save is under way go together into the next one. A value is on the storage device within
//   backgroundSaveWindowMs of its setInt on a working disk, and for certain once flush() returns;
//   the game flushes before a scene load, on pause and on quit.
//
// Nothing here throws at the game or crashes on bad data. Problems (a damaged file, a failed write,
// a rejected key) are kept in problems() and printed once to stderr with a "wakeline: " prefix. A
// damaged file is never deleted or overwritten: it is renamed to "<file>.damaged-<UTC time>" and
// the previous copy is used if that is good.
//
// Not thread-safe: the game reads and writes from its main thread only (the background writer
// is the store's own business).
class ProgressStore {
  public:
    enum class SaveTiming { onEachWrite, inBackground };
    // What a kill can lose with inBackground: the writes of the last this many milliseconds.
    static constexpr int backgroundSaveWindowMs = 100;

    // Loads what is saved at `file`. The folder is created only by the first write.
    explicit ProgressStore(std::filesystem::path file, SaveTiming timing = SaveTiming::onEachWrite);
    // Flushes (inBackground) and stops the writer.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // $XDG_DATA_HOME/wakeline/progress.txt, else $HOME/.local/share/wakeline/progress.txt, else
    // (with a note on stderr) wakeline/progress.txt below the working folder.
    static std::filesystem::path defaultPath();

    int getInt(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    // The value can be read back at once, saved or not. A key that isValidProgressKey rejects is
    // reported and not stored. A failed save keeps the value in memory, is reported, and the next
    // setInt saves everything again; the file stays at its last good state meanwhile.
    void setInt(std::string_view key, int value);
    // Returns once every value set so far is on the storage device, or its save has failed
    // (reported); true when saved. A save that failed before is tried again here.
    bool flush();
    // Reports a saved value the game cannot use as it is (a negative level index read as 0):
    // the file, the key, the value and what is done instead.
    void reportUnusableValue(std::string_view key, int value, std::string_view instead);

    const ProgressValues& values() const { return values_; }
    // Goes up whenever setInt stores a value (a new key or a different value): a reader that
    // keeps what it read with this count need not read again while the count stays.
    std::uint64_t changeCount() const { return changes_; }
    const std::filesystem::path& path() const { return file_; }
    // Messages naming the file, the place and the cause, oldest first, each one once.
    std::vector<std::string> problems() const;
    // True while memory holds what the file lacks: after a failed save until a later save
    // succeeds, and (inBackground) while a save is waiting or under way.
    bool hasUnsavedChanges() const;

  private:
    class BackgroundWriter;

    void load();
    bool save(const ProgressValues& values);
    // Renames a damaged file aside, or remembers it so that saving waits until that works.
    // Returns how the message about the file goes on: where it was kept, or why it stays.
    std::string keepAsideOrHold(const std::filesystem::path& file);
    void report(std::string message);

    std::filesystem::path file_;
    std::filesystem::path previousFile_;
    std::filesystem::path newFile_;
    ProgressValues values_;
    mutable std::mutex problemsMutex_;  // the writer reports its failures too
    std::vector<std::string> problems_;
    // Damaged files that could not be renamed aside; saving would overwrite them, so it waits.
    // Touched by whoever saves: the main thread, or only the writer once it runs.
    std::vector<std::filesystem::path> damagedFilesInPlace_;
    std::uint64_t changes_ = 0;
    bool hasUnsavedChanges_ = false;            // onEachWrite only
    std::unique_ptr<BackgroundWriter> writer_;  // inBackground only
};

}  // namespace wakeline
