/*
 * Records level events in memory and appends each one to a file as a line of JSON. The three
 * public calls go through send, which stamps the event with the runtime's frame count and time,
 * stores it and passes the stored copy to append. The target path is worked out anew for each
 * event, so a changed path takes effect from the next one and earlier events are not written
 * again. The report is built from memory, so it also holds events that reached no file.
 */
#include "platform/analytics.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/core/input_limits.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"

namespace wakeline {

namespace {

nlohmann::json toJson(const AnalyticsEvent& event) {
    return {{"event", analyticsEventName(event.kind)},
            {"level", event.level},
            {"score", event.score},
            {"frame", event.frame},
            {"gameSeconds", event.gameSeconds}};
}

}  // namespace

const char* analyticsEventName(AnalyticsEventKind kind) {
    switch (kind) {
        case AnalyticsEventKind::levelStarted:
            return "levelStarted";
        case AnalyticsEventKind::levelComplete:
            return "levelComplete";
        case AnalyticsEventKind::levelFailed:
            return "levelFailed";
    }
    return "unknown";
}

Analytics::Analytics(Runtime& runtime) : runtime_(runtime) {}

void Analytics::levelStarted(int level, int score) {
    send(AnalyticsEventKind::levelStarted, level, score);
}
void Analytics::levelComplete(int level, int score) {
    send(AnalyticsEventKind::levelComplete, level, score);
}
void Analytics::levelFailed(int level, int score) {
    send(AnalyticsEventKind::levelFailed, level, score);
}

std::filesystem::path Analytics::file() const {
    if (!file_.empty()) {
        return file_;
    }
    if (const auto* store = runtime_.service<ProgressStore>()) {
        return store->path().parent_path() / "analytics.jsonl";
    }
    // The empty path tells append to skip writing.
    return {};
}

void Analytics::send(AnalyticsEventKind kind, int level, int score) {
    // Stored before the write, so a failed append loses nothing from the report. The reference
    // passed on stays valid because append leaves events_ alone.
    events_.push_back({kind, level, score, runtime_.time().frameCount, runtime_.time().time});
    append(events_.back());
}

void Analytics::append(const AnalyticsEvent& event) {
    const std::filesystem::path target = file();
    if (target.empty()) {
        return;
    }
    // The error_code overloads keep file system failures from throwing; a directory that could not
    // be made shows up below, when the file does not open.
    std::error_code ignored;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    const std::string line = toJson(event).dump() + '\n';
    // The file lives beside the saved progress for as long as the game is installed: past its
    // limit it becomes "<file>.1", replacing the older one, so at most about twice the limit stays.
    const std::uintmax_t size = std::filesystem::file_size(target, ignored);
    // A missing file makes file_size set the error, so the first event skips the rename. The new
    // line counts towards the size: with a limit of 1000 bytes, 950 on disk and a line of 60 make
    // 1010, and the file is moved aside before writing.
    if (!ignored && size + line.size() > inputLimits::analyticsFileBytes) {
        std::filesystem::rename(target, std::filesystem::path(target).concat(".1"), ignored);
    }
    std::ofstream out(target, std::ios::app);
    if (out) {
        out << line;
        out.flush();
    }
    // Checked after the flush, so a failed open and a failed write both end here.
    if (!out) {
        const std::string message =
            target.string() + ": cannot append an analytics event: " + std::strerror(errno);
        // The message holds the path and the reason, so a repeat stays silent while another path
        // or error is still reported.
        for (const auto& known : problems_) {
            if (known == message) {
                return;
            }
        }
        problems_.push_back(message);
        std::cerr << "wakeline: " << message << '\n';
    }
}

void Analytics::report(nlohmann::json& section) const {
    section["file"] = file().string();
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : events_) {
        events.push_back(toJson(event));
    }
    section["events"] = std::move(events);
    if (!problems_.empty()) {
        section["problems"] = problems_;
    }
}

}  // namespace wakeline
