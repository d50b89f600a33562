#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"

namespace wakeline {

// The real game for benchmarks: a session with every module over the content folder
// ($WAKELINE_CONTENT, else the repository's), its saved progress in a scratch folder that is
// removed at the end.
class ScratchGame {
  public:
    explicit ScratchGame(const std::string& name);
    ~ScratchGame();
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    GameSession& session() { return *session_; }
    EngineContext& context() { return session_->context(); }
    Runtime& runtime() { return session_->runtime(); }
    ProgressStore& store() { return session_->store(); }
    // Builds and starts the game scene afresh.
    bool load();

  private:
    std::filesystem::path folder_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace wakeline
