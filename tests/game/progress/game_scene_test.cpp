#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_queries.h"
#include "game/ads/ads_module.h"
#include "game/flow/game_handler.h"
#include "game/progress/progress_module.h"
#include "game/progress/reward_handler.h"
#include "game/rider/animation_handler.h"
#include "platform/ad_network_module.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

json* childNamed(json& object, const std::string& name) {
    if (!object.contains("children")) {
        return nullptr;
    }
    for (json& child : object["children"]) {
        if (child.value("name", "") == name) {
            return &child;
        }
    }
    return nullptr;
}

json* rootNamed(json& scene, const std::string& name) {
    for (json& object : scene["objects"]) {
        if (object.value("name", "") == name) {
            return &object;
        }
    }
    return nullptr;
}

// The real game scene with the reward screen pieces plugged in where they belong: the
// RewardHandler object at the root, the progress block inside the level-completed panel, the
// unlock particles under the main camera, the free-reward popup as the canvas's last child, with
// the ad manager and ad actions. A game scene
// that already holds a RewardHandler is taken as it is.
json gameSceneWithRewards() {
    json scene = json::parse(std::ifstream(WAKELINE_SOURCE_DIR "/content/scenes/game.json"));
    if (rootNamed(scene, "RewardHandler") != nullptr) {
        return scene;
    }
    json pieces = json::parse(
        std::ifstream(WAKELINE_SOURCE_DIR "/content/templates/progress/reward_screen.json"));
    std::string adActions = "adHandler";
    if (json* existing = rootNamed(scene, "ADHandler"); existing && existing->contains("id")) {
        adActions = (*existing)["id"];
    } else {
        scene["objects"].push_back(
            {{"name", "ADManager"}, {"template", "templates/ads/ad_manager.json"}});
        scene["objects"].push_back({{"name", "ADHandler"},
                                    {"id", adActions},
                                    {"template", "templates/ads/ad_handler.json"}});
    }
    std::string text = pieces.dump();
    const std::string placeholder = "\"@adHandler\"";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
        text.replace(at, placeholder.size(), "\"" + adActions + "\"");
    }
    pieces = json::parse(text);
    json& canvas = *rootNamed(scene, "Canvas");
    for (json& piece : pieces["objects"]) {
        const std::string name = piece["name"];
        if (name == "RewardHandler") {
            scene["objects"].push_back(piece);
        } else if (name == "UIRewardOBJ") {
            (*childNamed(canvas, "LevelCompletedPanel"))["children"].push_back(piece);
        } else if (name == "NewParticle") {
            json& camera = *rootNamed(scene, "Main Camera");
            if (!camera.contains("children")) {
                camera["children"] = json::array();
            }
            camera["children"].push_back(piece);
        } else {
            canvas["children"].push_back(piece);
        }
    }
    return scene;
}

// A content folder that is the real one except for the game scene, which has the pieces in.
std::filesystem::path contentWithRewards() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wakeline-reward-game-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "scenes");
    const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        if (name != "scenes" && name != "build.json") {
            std::filesystem::create_symlink(entry.path(), folder / name);
        }
    }
    std::ofstream(folder / "build.json")
        << R"({"scenes": [{"name": "Game", "file": "scenes/game.json"}]})";
    std::ofstream(folder / "scenes/game.json") << gameSceneWithRewards().dump();
    return folder;
}

class RewardGameSceneTest : public ::testing::Test {
  protected:
    std::filesystem::path content = contentWithRewards();
    std::unique_ptr<GameSession> session;

    ~RewardGameSceneTest() override {
        session.reset();
        std::filesystem::remove_all(content);
    }
    void start(int levelCount, std::vector<std::pair<std::string, int>> saved = {}) {
        SessionSettings settings;
        settings.contentRoot = content;
        settings.saveFile = content / "progress.txt";
        settings.savedValues = std::move(saved);
        settings.savedValues.emplace_back("LevelCount", levelCount);
        settings.scene = "Game";
        // Until the application registers them itself.
        settings.registerMore = [](EngineContext& context) {
            if (context.registry.find("ADManager") == nullptr) {
                registerAdNetworkModule(context);
                registerAdsModule(context);
            }
            if (context.registry.find("RewardHandler") == nullptr) {
                registerProgressModule(context);
            }
        };
        session = std::make_unique<GameSession>(settings);
        session->runFrames(1);
        game().Started();
        // The ride start collects the skins not owned (once GameHandler does, this is a no-op).
        if (reward().SkinID.empty()) {
            reward().GetLockedData();
        }
        session->runFrames(30);
    }
    GameHandler& game() { return *GameHandler::Instance; }
    RewardHandler& reward() { return *RewardHandler::Instance; }
};

TEST_F(RewardGameSceneTest, CompletingLevelThreeUnlocksTheFirstLiveryInTheRealScene) {
    start(2);
    EXPECT_EQ(reward().unlocktext->text, "25 % TO UNLOCK SKI 01");
    EXPECT_FALSE(reward().UIRewardOBJ->activeInHierarchy());  // inside the hidden result panel
    game().LevelComplete();
    ASSERT_TRUE(
        session->runUntil([&] { return session->store().getInt("CharacterGun1") == 1; }, 90));
    EXPECT_EQ(session->store().getInt("SelectedGunIndex"), 1);
    EXPECT_TRUE(reward().UIRewardOBJ->activeInHierarchy());
    EXPECT_EQ(reward().UISlider->value(), 100);
    EXPECT_EQ(reward().unlocktext->text, "SKI 01  UNLOCKED !");
    EXPECT_TRUE(reward().NewParticle->activeInHierarchy());
    EXPECT_EQ(reward().NewParticle->transform().parent()->gameObject().name(), "Main Camera");
}

TEST_F(RewardGameSceneTest, TheFreeRewardPopupDimsTheWholeInterfaceOfTheRealScene) {
    start(3, {{"CharacterSkin0", 1}});
    EXPECT_EQ(reward().SkinID, (std::vector<int>{1, 2, 3, 4, 5}));
    game().LevelComplete();
    ASSERT_TRUE(session->runUntil([&] { return reward().CloseButton->activeSelf(); }, 150));
    Transform& canvas = reward().FreeRewards->transform().parent()->gameObject().transform();
    EXPECT_EQ(canvas.gameObject().name(), "Canvas");
    const int index = reward().FreeRewards->transform().siblingIndex();
    EXPECT_EQ(index, canvas.childCount() - 1);
    EXPECT_EQ(canvas.child(index - 1)->gameObject().name(), "PopupBackground");
    reward().Close();
    ASSERT_TRUE(session->runUntil([&] { return !reward().FreeRewards->activeSelf(); }, 30));
    EXPECT_EQ(session->runtime().findObjectByName("PopupBackground"), nullptr);
}

// The selected livery paints the towing jet ski's two hull halves as well as the rider's skis,
// so the jet ski the player looks at all ride wears what was picked in the shop.
TEST_F(RewardGameSceneTest, TheSelectedLiveryPaintsTheJetSkiHullAndTheSkis) {
    start(4, {{"SelectedGunIndex", 2}, {"CharacterGun2", 1}});
    const AnimationHandler& rider = *AnimationHandler::Instance;
    ASSERT_GT(rider.GetJetTextures.size(), 2u);
    const auto livery = rider.GetJetTextures[2];
    for (const char* name : {"HullLeft", "HullRight"}) {
        GameObject* hull = session->runtime().findObjectByName(name);
        ASSERT_NE(hull, nullptr) << name;
        EXPECT_EQ(hull->getComponent<MeshRenderer>()->material()->mainTexture(), livery) << name;
    }
    EXPECT_EQ(rider.WaterJetSkiL->material()->mainTexture(), livery);
    EXPECT_EQ(rider.WaterJetSkiR->material()->mainTexture(), livery);
}

// Every button of the popup as the player sees it once CLOSE has appeared: no two share a pixel,
// and a finger at the centre of each reaches that button and no other.
TEST_F(RewardGameSceneTest, TheFreeRewardPopupsButtonsLieApart) {
    start(3, {{"CharacterSkin0", 1}});
    game().LevelComplete();
    ASSERT_TRUE(session->runUntil([&] { return reward().CloseButton->activeSelf(); }, 150));
    session->runFrames(30);  // the popup's opening animation settles
    const auto buttons = reward().FreeRewards->getComponentsInChildren<Button>();
    ASSERT_GE(buttons.size(), 2u) << "CLAIM and CLOSE";
    for (std::size_t first = 0; first < buttons.size(); ++first) {
        const GameObject& one = buttons[first]->gameObject();
        const Rect a = *screenRectOf(one);
        EXPECT_EQ(widgetAt(session->runtime(), a.center()), &one) << one.name();
        for (std::size_t second = first + 1; second < buttons.size(); ++second) {
            const GameObject& other = buttons[second]->gameObject();
            const Rect b = *screenRectOf(other);
            const bool overlap =
                a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
            EXPECT_FALSE(overlap) << one.name() << " and " << other.name() << " overlap";
        }
    }
}

}  // namespace
}  // namespace wakeline::testing
