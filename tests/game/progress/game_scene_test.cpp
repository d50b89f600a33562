#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// A scratch content folder that is the real one, so the saved progress stays out of the tree.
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
    std::filesystem::copy_file(real / "scenes/game.json", folder / "scenes/game.json");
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
    // The game scene loaded and showing its menu.
    void load(int levelCount, std::vector<std::pair<std::string, int>> saved = {}) {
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
    }

    void start(int levelCount, std::vector<std::pair<std::string, int>> saved = {}) {
        load(levelCount, std::move(saved));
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

// Every button showing under root, as the player sees it: no two share a pixel, and a finger at
// the centre of each reaches that button (through its caption, if the caption is hit).
void expectButtonsApart(const Runtime& runtime, const GameObject& root, std::size_t atLeast) {
    const auto buttons = root.getComponentsInChildren<Button>();
    ASSERT_GE(buttons.size(), atLeast) << root.name();
    for (std::size_t first = 0; first < buttons.size(); ++first) {
        const GameObject& one = buttons[first]->gameObject();
        const Rect a = *screenRectOf(one);
        // The press reaches the button when the widget hit is the button or lies inside it.
        const GameObject* hit = widgetAt(runtime, a.center());
        const GameObject* taker = hit;
        while (taker != nullptr && taker != &one) {
            const Transform* parent = taker->transform().parent();
            taker = parent != nullptr ? &parent->gameObject() : nullptr;
        }
        EXPECT_EQ(taker, &one) << one.name() << " is under " << (hit ? hit->path() : "nothing");
        for (std::size_t second = first + 1; second < buttons.size(); ++second) {
            const GameObject& other = buttons[second]->gameObject();
            const Rect b = *screenRectOf(other);
            const bool overlap =
                a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
            EXPECT_FALSE(overlap) << one.name() << " and " << other.name() << " overlap";
        }
    }
}

// The free-reward popup once CLOSE has appeared beside CLAIM (they once overlapped).
TEST_F(RewardGameSceneTest, TheFreeRewardPopupsButtonsLieApart) {
    start(3, {{"CharacterSkin0", 1}});
    game().LevelComplete();
    ASSERT_TRUE(session->runUntil([&] { return reward().CloseButton->activeSelf(); }, 150));
    session->runFrames(30);  // the popup's opening animation settles
    expectButtonsApart(session->runtime(), *reward().FreeRewards, 2);
}

// The menu with its shop, free-ride, coin-ad and sound buttons (the sound switch once sat under
// the free-ride and coin-ad buttons).
TEST_F(RewardGameSceneTest, TheMenusButtonsLieApart) {
    load(4);
    session->runFrames(2);
    expectButtonsApart(session->runtime(), *game().MainPanel, 8);
}

// The result panel of a completed level with every button it offers showing.
TEST_F(RewardGameSceneTest, TheResultPanelsButtonsLieApart) {
    start(4);
    game().LevelComplete();
    ASSERT_TRUE(session->runUntil([&] { return game().M_StateButton->activeInHierarchy(); }, 300));
    session->runFrames(30);
    expectButtonsApart(session->runtime(), *game().LevelCompletedPanel, 2);
}

}  // namespace
}  // namespace wakeline::testing
