#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace wakeline {

class Runtime;

enum class AnalyticsEventKind { levelStarted, levelComplete, levelFailed };

struct AnalyticsEvent {
    AnalyticsEventKind kind;
    int level;
    int score;
    int frame;           // the runtime's frame count when it was sent
    double gameSeconds;  // the runtime's game time when it was sent
};

// "levelStarted", "levelComplete", "levelFailed".
const char* analyticsEventName(AnalyticsEventKind kind);

// The analytics kit: level started, complete and failed, each with a level and a score. Events
// are kept for the report (section "analytics") and appended as one JSON object per line to a
// file: the one set with setFile, else "analytics.jsonl" beside the saved-progress file (the
// runtime's ProgressStore service), else none. Past inputLimits::analyticsFileBytes the file
// becomes "<file>.1" (replacing the one before) and a new one starts. A file that cannot be written
// is reported once on stderr and the events stay in memory; the game never notices.
class Analytics final : public EngineSystem {
  public:
    std::string_view name() const override { return "Analytics"; }
    FrameStage stage() const override { return FrameStage::services; }
    explicit Analytics(Runtime& runtime);

    void levelStarted(int level, int score);
    void levelComplete(int level, int score);
    void levelFailed(int level, int score);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    // Where the next event goes; empty when there is nowhere to write.
    std::filesystem::path file() const;
    const std::vector<std::string>& problems() const { return problems_; }

    std::string reportName() const override { return "analytics"; }
    void report(nlohmann::json& section) const override;

  private:
    void send(AnalyticsEventKind kind, int level, int score);
    void append(const AnalyticsEvent& event);

    Runtime& runtime_;
    std::filesystem::path file_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::string> problems_;
};

}  // namespace wakeline
