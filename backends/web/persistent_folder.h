#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace wakeline::web {

// A folder of the program's file system kept in the browser's persistent storage (IndexedDB),
// so what the game saves there survives a reload and the browser closing. Files are written
// and read as on any file system, with the saved-progress store's own format and crash safety;
// the folder's state between two frames is copied to the browser's storage in one transaction,
// so the stored copy is always one the store left complete.
//
// Only one folder per page. The browser's storage is asynchronous: open() returns at once and
// calls `ready` once what was stored before is back in the folder (or, when the browser keeps
// nothing, once the empty folder is there; the page says why on the console).
class PersistentFolder {
  public:
    using ReadyCallback = void (*)(void* user);

    explicit PersistentFolder(std::filesystem::path folder);

    void open(ReadyCallback ready, void* user);
    // Sends the folder to the browser's storage when a file in it changed since the last time;
    // cheap when nothing did. Call it between frames. The page also sends it when hidden.
    void storeIfChanged();

    const std::filesystem::path& folder() const { return folder_; }

  private:
    // Name to size and modification time of every file in the folder.
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> snapshot() const;

    std::filesystem::path folder_;
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> stored_;
};

}  // namespace wakeline::web
