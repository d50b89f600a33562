/*
 * Keeps a folder mounted through the page's functions and asks for a copy to browser storage when
 * its contents look different. Change is judged by comparing a fresh snapshot with the one kept at
 * the last copy, which starts out empty.
 */
#include "backends/web/persistent_folder.h"

#include <system_error>

#include "backends/web/web_page.h"

namespace wakeline::web {

PersistentFolder::PersistentFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

void PersistentFolder::open(ReadyCallback ready, void* user) {
    wakelinePageMountPersistent(folder_.c_str(), ready, user);
}

void PersistentFolder::storeIfChanged() {
    auto now = snapshot();
    if (now == stored_) {
        return;
    }
    stored_ = std::move(now);
    wakelinePageStorePersistent();
}

std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> PersistentFolder::snapshot() const {
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> files;
    std::error_code error;
    // Lists direct entries only, keyed by file name; a scan error ends the loop.
    for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code fileError;
        auto size = entry->file_size(fileError);
        auto time = entry->last_write_time(fileError).time_since_epoch().count();
        if (!fileError) {
            files[entry->path().filename().string()] = {size, static_cast<std::int64_t>(time)};
        }
    }
    return files;
}

}  // namespace wakeline::web
