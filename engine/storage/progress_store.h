#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/progress_format.h"

namespace wakeline {

// The game's saved progress: integers under text keys, kept in one text file (see
// progress_format.h). An absent key reads 0. A setInt that changes a value is on the storage
// device when it returns: the whole file is written to "<file>.new" and synced, the current file
// becomes "<file>.previous", "<file>.new" is renamed over the file and the folder is synced. At
// every moment the file or its previous copy is complete and good, so a crash or power cut loses at
// most the write in progress.
//
// Nothing here throws at the game or crashes on bad data. Problems (a damaged file, a failed write,
// a rejected key) are kept in problems() and printed once to stderr with a "wakeline: " prefix. A
// damaged file is never deleted or overwritten: it is renamed to "<file>.damaged-<UTC time>" and
// the previous copy is used if that is good.
//
// Not thread-safe: the game reads and writes from its main thread only.
class ProgressStore {
  public:
    // Loads what is saved at `file`. The folder is created only by the first write.
    explicit ProgressStore(std::filesystem::path file);

    // $XDG_DATA_HOME/wakeline/progress.txt, else $HOME/.local/share/wakeline/progress.txt, else
    // (with a note on stderr) wakeline/progress.txt below the working folder.
    static std::filesystem::path defaultPath();

    int getInt(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    // The value can be read back at once, saved or not. A key that isValidProgressKey rejects is
    // reported and not stored. A failed save keeps the value in memory, is reported, and the next
    // setInt saves everything again; the file stays at its last good state meanwhile.
    void setInt(std::string_view key, int value);

    const ProgressValues& values() const { return values_; }
    const std::filesystem::path& path() const { return file_; }
    // Messages naming the file, the place and the cause, oldest first, each one once.
    const std::vector<std::string>& problems() const { return problems_; }
    // True after a failed save until a later save succeeds: memory holds what the file lacks.
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }

  private:
    void load();
    bool save();
    // Renames a damaged file aside, or remembers it so that saving waits until that works.
    // Returns how the message about the file goes on: where it was kept, or why it stays.
    std::string keepAsideOrHold(const std::filesystem::path& file);
    void report(std::string message);

    std::filesystem::path file_;
    std::filesystem::path previousFile_;
    std::filesystem::path newFile_;
    ProgressValues values_;
    std::vector<std::string> problems_;
    // Damaged files that could not be renamed aside; saving would overwrite them, so it waits.
    std::vector<std::filesystem::path> damagedFilesInPlace_;
    bool hasUnsavedChanges_ = false;
};

}  // namespace wakeline
