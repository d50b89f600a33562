/*
 * Loads progress into memory at construction and writes the whole set back through a three-name
 * rotation whenever a value changes. Loading reads the main and previous copies, moves damaged
 * ones aside and picks the values to start from. setInt then either saves inline or hands a copy
 * to the writer thread, and both ways end in save(). The main thread owns the in-memory values;
 * the writer shares only its mutex-guarded request state, the problem list and the held damaged
 * files. Failures return as false and become messages, and a later setInt or flush retries them.
 */
#include "engine/storage/progress_store.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <thread>

#include "engine/core/input_limits.h"
#include "engine/core/whole_file.h"
#include "engine/storage/durable_files.h"

namespace wakeline {

namespace {

// One of the two files a store keeps, as found on disk.
struct SavedCopy {
    enum class State { missing, good, damaged };
    State state = State::missing;
    ProgressValues values;
    std::string damage;  // place and cause, e.g. "line 3: value \"1x\" ... is not a whole number"
};

// Sorts a file into missing, good or damaged without changing anything on disk, so load() can look
// at both copies before it renames either.
SavedCopy readSavedCopy(const std::filesystem::path& file) {
    FileReadResult read = readWholeFile(file, inputLimits::savedFileBytes);
    if (!read.isPresent) {
        return {};
    }
    // A file that exists but cannot be read counts as damaged, not missing: treating it as missing
    // would let the next save replace it without keeping it aside.
    if (read.error) {
        return {SavedCopy::State::damaged, {}, "cannot read it: " + read.error.message()};
    }
    ProgressParseResult parsed = parseProgress(read.bytes);
    if (parsed.error) {
        return {SavedCopy::State::damaged,
                {},
                "line " + std::to_string(parsed.error->line) + ": " + parsed.error->cause};
    }
    return {SavedCopy::State::good, std::move(parsed.values), {}};
}

// Sortable and free of characters that file systems refuse: 20250607T141502Z.
std::string utcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// concat appends to the file name itself, so progress.txt becomes progress.txt.new in the same
// folder; operator/ would make a child path instead. Staying in one folder lets one folder sync
// cover all the renames.
std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return std::filesystem::path(file).concat(suffix);
}

std::string failedStep(std::string_view step, const std::filesystem::path& file,
                       std::error_code error) {
    return std::string(step) + " " + file.string() + ": " + error.message();
}

struct AsideOutcome {
    bool isKeptAside = false;
    std::string description;  // goes on a message about the file
};

// Renames a damaged file to "<file>.damaged-<UTC time>", never over an existing name.
AsideOutcome keepAside(const std::filesystem::path& file) {
    std::filesystem::path aside = withSuffix(file, ".damaged-" + utcTimestamp());
    std::error_code error;
    // Two damages within one second must not overwrite each other.
    for (int attempt = 2; std::filesystem::exists(aside, error); ++attempt) {
        aside = withSuffix(file, ".damaged-" + utcTimestamp() + "-" + std::to_string(attempt));
    }
    if (!error) {
        std::filesystem::rename(file, aside, error);
    }
    if (error) {
        return {false, "could not keep it aside (" + error.message() +
                           "): it stays in place and nothing is saved until it can be"};
    }
    // Best effort: if this rename is lost in a power cut, the next start finds the damage again.
    syncFolder(file.parent_path());
    return {true, "kept aside as " + aside.filename().string()};
}

}  // namespace

// Saves the latest values it was given, one save at a time, on its own thread. A save takes a
// copy of the values, so the main thread never waits for the disk unless it flushes.
class ProgressStore::BackgroundWriter {
  public:
    explicit BackgroundWriter(ProgressStore& store) : store_(store), thread_([this] { run(); }) {}
    // The thread finishes outstanding work before it exits, so the join can last as long as a
    // save. stopping_ is set under the mutex so that the thread cannot miss it between testing its
    // condition and going to sleep.
    ~BackgroundWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Replaces any values still waiting, because each request carries the complete set and an
    // older one has nothing the newer lacks. The count goes up even when the values are equal,
    // which is how a retry is asked for.
    void request(const ProgressValues& values) {
        {
            std::lock_guard lock(mutex_);
            pending_ = values;
            ++requested_;
        }
        wake_.notify_one();
    }
    // True when the last request was saved.
    bool waitUntilSaved() {
        std::unique_lock lock(mutex_);
        // A failed attempt also counts as attempted, so this wait ends on a broken disk too and
        // lastFailed_ tells the two outcomes apart.
        saved_.wait(lock, [this] { return attempted_ == requested_; });
        return !lastFailed_;
    }
    bool isBehind() const {
        std::lock_guard lock(mutex_);
        return attempted_ != requested_ || lastFailed_;
    }
    bool lastFailed() const {
        std::lock_guard lock(mutex_);
        return lastFailed_;
    }

  private:
    // Holds the mutex except during the save itself. Requests made meanwhile collapse into one: if
    // request 5 is being saved when 6 and 7 arrive, attempted_ becomes 5, the loop sees 7
    // outstanding and a single save covers both.
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || attempted_ != requested_; });
            if (attempted_ == requested_) {
                return;  // stopping, and everything asked for was tried
            }
            // Values and generation are copied under the same lock, so the number recorded after
            // the save matches exactly what was written. Recording requested_ afterwards instead
            // would mark newer, unwritten values as done.
            const ProgressValues values = pending_;
            const std::uint64_t generation = requested_;
            lock.unlock();
            const bool isSaved = store_.save(values);
            lock.lock();
            attempted_ = generation;
            lastFailed_ = !isSaved;
            saved_.notify_all();
        }
    }

    ProgressStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable saved_;
    ProgressValues pending_;
    std::uint64_t requested_ = 0;
    std::uint64_t attempted_ = 0;
    bool lastFailed_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts once everything above exists
};

ProgressStore::ProgressStore(std::filesystem::path file, SaveTiming timing)
    : file_(std::move(file)),
      previousFile_(withSuffix(file_, ".previous")),
      newFile_(withSuffix(file_, ".new")) {
    // Loading must finish before the writer exists: it fills values_ and the list of held damaged
    // files without a lock, and the writer uses that list in save().
    load();
    if (timing == SaveTiming::inBackground) {
        writer_ = std::make_unique<BackgroundWriter>(*this);
    }
}

ProgressStore::~ProgressStore() {
    if (writer_) {
        // Flushing first gives a failed save one more try; stopping the writer alone would only
        // finish requests not yet attempted.
        flush();
        writer_.reset();
    }
}

std::filesystem::path ProgressStore::defaultPath() {
    const std::filesystem::path relativePath = std::filesystem::path("wakeline") / "progress.txt";
    // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / relativePath;
    }
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like an unset one, since joining onto it would give a relative
    // path.
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / relativePath;
    }
    std::cerr << "wakeline: neither XDG_DATA_HOME nor HOME is set: progress is saved in "
              << relativePath.string() << " below the working folder\n";
    return relativePath;
}

int ProgressStore::getInt(std::string_view key) const {
    auto entry = values_.find(key);
    return entry == values_.end() ? 0 : entry->second;
}

bool ProgressStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void ProgressStore::setInt(std::string_view key, int value) {
    if (!isValidProgressKey(key)) {
        report(file_.string() + ": key " + quotedForMessage(key) +
               " rejected: keys are non-empty text without '=', line breaks or control "
               "characters; the value is not stored");
        return;
    }
    auto entry = values_.find(key);
    // After a failed save even an unchanged value goes on to save again, because the file may lack
    // this value or others set earlier.
    const bool lastSaveFailed = writer_ ? writer_->lastFailed() : hasUnsavedChanges_;
    if (entry == values_.end()) {
        // A new key is stored even when its value is 0: getInt reads the same as before, but
        // hasKey turns true and the entry is saved.
        entry = values_.emplace(std::string(key), value).first;
    } else if (entry->second == value && !lastSaveFailed) {
        return;  // the file holds exactly this, or is about to
    }
    entry->second = value;
    ++changes_;
    if (writer_) {
        writer_->request(values_);
    } else {
        hasUnsavedChanges_ = !save(values_);
    }
}

// Without a writer, only a failed save leaves anything to do here.
bool ProgressStore::flush() {
    if (!writer_) {
        if (hasUnsavedChanges_) {
            hasUnsavedChanges_ = !save(values_);
        }
        return !hasUnsavedChanges_;
    }
    // A failed request already counts as attempted, so waiting alone would return false at once. A
    // new request with the current values makes the writer try again.
    if (writer_->lastFailed()) {
        writer_->request(values_);
    }
    return writer_->waitUntilSaved();
}

bool ProgressStore::hasUnsavedChanges() const {
    return writer_ ? writer_->isBehind() : hasUnsavedChanges_;
}

std::vector<std::string> ProgressStore::problems() const {
    std::lock_guard lock(problemsMutex_);
    return problems_;
}

void ProgressStore::reportUnusableValue(std::string_view key, int value, std::string_view instead) {
    report(file_.string() + ": " + quotedForMessage(key) + " holds " + std::to_string(value) +
           ", which the game cannot use: " + std::string(instead));
}

// Picks the starting values: the main file if good, else the previous copy if good, else none. No
// values are written here; the only changes on disk are renames of damaged files.
void ProgressStore::load() {
    SavedCopy main = readSavedCopy(file_);
    SavedCopy previous = readSavedCopy(previousFile_);
    const std::string previousName = previousFile_.filename().string();

    // A damaged previous copy is kept aside whatever happens next: the next save would otherwise
    // rename the main file over it.
    std::optional<std::string> previousKeptAside;
    if (previous.state == SavedCopy::State::damaged) {
        previousKeptAside = keepAsideOrHold(previousFile_);
    }

    switch (main.state) {
        case SavedCopy::State::good:
            values_ = std::move(main.values);
            if (previousKeptAside) {
                report(previousFile_.string() + ": " + previous.damage + "; " + *previousKeptAside +
                       "; the main file is good and in use");
            }
            return;
        case SavedCopy::State::missing:
            // Either nothing was ever saved, or a save stopped between its two renames and the
            // previous copy holds the last saved state. Neither loses anything.
            if (previous.state == SavedCopy::State::good) {
                values_ = std::move(previous.values);
            } else if (previousKeptAside) {
                report(previousFile_.string() + ": " + previous.damage + "; " + *previousKeptAside +
                       "; there is no main file: starting with EMPTY progress");
            }
            return;
        case SavedCopy::State::damaged:
            break;
    }

    // The damaged main file is moved aside or held before the previous copy is considered, so a
    // later save cannot rotate it over a good previous copy.
    std::string message = file_.string() + ": " + main.damage + "; " + keepAsideOrHold(file_);
    switch (previous.state) {
        case SavedCopy::State::good:
            values_ = std::move(previous.values);
            message += "; loaded the previous copy " + previousName +
                       " instead (the progress before the last save)";
            break;
        case SavedCopy::State::missing:
            message += "; there is no previous copy: starting with EMPTY progress";
            break;
        case SavedCopy::State::damaged:
            report(previousFile_.string() + ": " + previous.damage + "; " + *previousKeptAside);
            message += "; the previous copy " + previousName +
                       " is damaged too: starting with EMPTY progress (both damaged copies are "
                       "kept)";
            break;
    }
    report(std::move(message));
}

bool ProgressStore::save(const ProgressValues& values) {
    // Nothing is written until every held file is out of the way, since the renames below would
    // replace it. If one still cannot be moved, the save fails and the file stays listed for the
    // next attempt.
    while (!damagedFilesInPlace_.empty()) {
        const std::filesystem::path& damaged = damagedFilesInPlace_.back();
        AsideOutcome outcome = keepAside(damaged);
        if (!outcome.isKeptAside) {
            report(file_.string() + ": not saved: the damaged " + damaged.filename().string() +
                   " must be kept aside first; " + outcome.description);
            return false;
        }
        // The message is built before pop_back because damaged refers to the element being
        // removed.
        report(damaged.string() + ": " + outcome.description);
        damagedFilesInPlace_.pop_back();
    }

    // Common exit for the steps below: removes the partial new file, ignoring failure since it may
    // not exist, and returns false so that a step can return the call directly.
    auto fail = [this](const std::string& step) {
        std::error_code ignored;
        std::filesystem::remove(newFile_, ignored);
        report(file_.string() + ": could not save: " + step +
               "; the values stay in memory and the next write tries again");
        return false;
    };
    const std::filesystem::path folder = file_.parent_path();
    if (std::error_code error = createFoldersSynced(folder)) {
        return fail(failedStep("creating folder", folder, error));
    }
    // The new content is complete and synced under its own name before either rename, so a failure
    // here leaves the main and previous files untouched.
    if (std::error_code error = writeFileSynced(newFile_, formatProgress(values))) {
        return fail(failedStep("writing", newFile_, error));
    }
    std::error_code error;
    // From here until the next rename there is no main file, and the previous copy carries the
    // last saved state. load() accepts that arrangement, and so does a retry after the second
    // rename fails: it gets no_such_file_or_directory here and leaves the previous copy alone.
    std::filesystem::rename(file_, previousFile_, error);
    // Before the first save there is no file to become the previous copy.
    if (error && error != std::errc::no_such_file_or_directory) {
        return fail(failedStep("renaming to " + previousFile_.filename().string(), file_, error));
    }
    std::filesystem::rename(newFile_, file_, error);
    if (error) {
        return fail(failedStep("renaming to " + file_.filename().string(), newFile_, error));
    }
    // The renames are not certain to survive a power cut until the folder is synced, so a failure
    // here counts as a failed save even though the new file is already in place.
    if (std::error_code syncError = syncFolder(folder)) {
        return fail(failedStep("syncing folder", folder, syncError));
    }
    return true;
}

std::string ProgressStore::keepAsideOrHold(const std::filesystem::path& file) {
    AsideOutcome outcome = keepAside(file);
    if (!outcome.isKeptAside) {
        damagedFilesInPlace_.push_back(file);
    }
    return outcome.description;
}

// Called from the main thread and the writer, hence the lock. A retry that fails with the same
// text adds nothing, so a full disk does not flood stderr.
void ProgressStore::report(std::string message) {
    std::lock_guard lock(problemsMutex_);
    if (std::find(problems_.begin(), problems_.end(), message) != problems_.end()) {
        return;
    }
    std::cerr << "wakeline: " << message << '\n';
    problems_.push_back(std::move(message));
}

}  // namespace wakeline
