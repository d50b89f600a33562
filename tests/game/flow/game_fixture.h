#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/input_script.h"
#include "app/script_player.h"
#include "engine/ui/text.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "platform/analytics.h"
#include "platform/path_follower.h"
#include "tests/game/flow/flow_fixture.h"

namespace wakeline::testing {

// The real game: every module, the real content and its "Game" scene, a saved-progress file in a
// scratch folder, and input scripts that press the real widgets.
class WholeGameTest : public ::testing::Test {
  protected:
    std::filesystem::path folder = scratchFolder("wakeline-game-");
    std::unique_ptr<GameSession> session;
    ScriptPlayer* player = nullptr;

    ~WholeGameTest() override {
        session.reset();
        std::filesystem::remove_all(folder);
    }

    // Starts the game on the "Game" scene with these saved values written first (--set).
    void start(std::vector<std::pair<std::string, int>> saved = {}) {
        SessionSettings settings;
        settings.contentRoot = contentRoot();
        settings.saveFile = folder / "progress.txt";
        settings.savedValues = std::move(saved);
        settings.scene = "Game";
        session = std::make_unique<GameSession>(settings);
    }
    // Takes the chosen level's hazards, coin stacks and tutorial triggers off the course, so a
    // test of the ride itself is not ended by an obstacle or frozen by a tutorial panel.
    void clearCourse() {
        const std::string path = "Levels/Level" + std::to_string(game().LevelCount) + "/Populated";
        if (GameObject* populated = runtime().scenes().activeScene()->findByPath(path)) {
            populated->setActive(false);
        }
    }
    // Plays an input script from now on (one at a time).
    void play(const std::string& script) {
        auto driver = std::make_unique<ScriptPlayer>(session->context(),
                                                     parseInputScript(script, "test script"));
        player = driver.get();
        session->addDriver(std::move(driver));
    }
    template <class Predicate>
    bool runUntil(Predicate predicate, long maxFrames = 3000) {
        return session->runUntil(predicate, maxFrames);
    }
    void runFrames(long count) { session->runFrames(count); }
    // Frames until the predicate holds (-1 if it does not within the limit).
    template <class Predicate>
    long framesUntil(Predicate predicate, long maxFrames = 3000) {
        return stepsUntil([&] { runFrames(1); }, predicate, maxFrames);
    }

    Runtime& runtime() { return session->runtime(); }
    GameHandler& game() { return *GameHandler::Instance; }
    SkiController& ski() { return *SkiController::Instance; }
    PathFollower& follower() { return *ski().m_PathTracker; }
    int saved(std::string_view key) { return session->store().getInt(key); }
    std::string textOf(const std::string& path) {
        GameObject* object = runtime().scenes().activeScene()->findByPath(path);
        Text* text = object ? object->getComponentInChildren<Text>(true) : nullptr;
        return text ? text->text : "(no text at " + path + ")";
    }
    bool isShowing(const std::string& path) {
        GameObject* object = runtime().scenes().activeScene()->findByPath(path);
        return object && object->activeInHierarchy();
    }
    std::vector<AnalyticsEvent> events() { return runtime().system<Analytics>()->events(); }
    // The input script's first problem, "" while it has none.
    std::string firstProblem() {
        return player && !player->problems().empty() ? player->problems().front() : "";
    }

    // The content folder with "Game" in its build list: the real one once it lists the game scene;
    // until then a scratch folder that links to the real content beside a build list of its own.
    std::filesystem::path contentRoot() {
        const std::filesystem::path real = findContentRoot();
        std::ifstream buildFile(real / "build.json");
        const auto buildList = nlohmann::json::parse(buildFile, nullptr, false);
        if (!buildList.is_discarded()) {
            for (const auto& scene : buildList.value("scenes", nlohmann::json::array())) {
                if (scene.value("name", "") == "Game") {
                    return real;
                }
            }
        }
        const std::filesystem::path linked = folder / "content";
        std::filesystem::create_directories(linked);
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            if (entry.path().filename() != "build.json") {
                std::filesystem::create_directory_symlink(entry.path(),
                                                          linked / entry.path().filename());
            }
        }
        std::ofstream(linked / "build.json")
            << R"({"scenes": [{"name": "Game", "file": "scenes/game.json"}]})";
        return linked;
    }
};

}  // namespace wakeline::testing
