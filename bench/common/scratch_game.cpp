/*
 * Builds a whole game session whose save file sits in a temporary folder of its own, named after
 * the benchmark and the process id so that runs side by side do not share progress.
 */
#include "bench/common/scratch_game.h"

#include <unistd.h>

#include <cstdlib>

namespace wakeline {
namespace {

constexpr const char* gameScene = "Game";

}  // namespace

ScratchGame::ScratchGame(const std::string& name)
    : folder_(std::filesystem::temp_directory_path() /
              ("wakeline-" + name + "-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    SessionSettings settings;
    const char* content = std::getenv("WAKELINE_CONTENT");
    settings.contentRoot = content ? std::filesystem::path(content)
                                   : std::filesystem::path(WAKELINE_SOURCE_DIR) / "content";
    settings.saveFile = folder_ / "progress.txt";
    settings.scene = gameScene;
    session_ = std::make_unique<GameSession>(settings);
}

ScratchGame::~ScratchGame() {
    // Left to the member destructors, the session would close only after its folder had been
    // removed.
    session_.reset();
    std::filesystem::remove_all(folder_);
}

bool ScratchGame::load() {
    SceneManager& scenes = runtime().scenes();
    return scenes.loadNow(scenes.buildIndexOf(gameScene));
}

}  // namespace wakeline
