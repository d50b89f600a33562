#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_queries.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ad_manager.h"
#include "game/ads/ads_module.h"
#include "game/flow/flow_module.h"
#include "game/flow/game_handler.h"
#include "game/progress/progress_module.h"
#include "platform/ad_network.h"
#include "platform/ad_network_module.h"
#include "platform/platform_module.h"

namespace wakeline::testing {

// One engine with the ad network, the ads, flow and interface modules over a scratch content
// folder that holds the shipped ad templates and two small scenes:
//  - "Game": an ad manager, a coin counter, the result panel's buttons bound to the scene's ad
//    actions (ClaimButton -> DOUBLE3X, CoinsButton -> COINS250, GiftButton -> ShowRewarded),
//    a GameHandler that pays coins out, a RewardHandler whose gift is skin 3, and the ad actions
//    with their loading overlay;
//  - "Shop": its own ad manager and ad actions, nothing else.
// Network delays are whole frames at 30 frames a second: loads answer after 30 frames, a
// rewarded ad is watched to its end in 60, an interstitial closes itself after 60.
class AdsFixture : public ::testing::Test {
  protected:
    static constexpr float frameSeconds = 1.0f / 30;

    std::filesystem::path contentRoot =
        std::filesystem::temp_directory_path() /
        ("wakeline-ads-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    EngineContext engine{prepareContent(contentRoot)};
    std::unique_ptr<ProgressStore> store;

    AdsFixture() {
        registerInputModule(engine);
        registerUiModule(engine);
        registerPlatformModule(engine);
        registerAdNetworkModule(engine);
        registerFlowModule(engine);
        registerAdsModule(engine);
        registerProgressModule(engine);
        store = std::make_unique<ProgressStore>(contentRoot / "save" / "progress.txt");
        engine.runtime.setService(store.get());
        AdNetworkSettings settings;
        settings.device = DevicePlatform::android;
        settings.loadDelaySeconds = 1;
        settings.rewardedSeconds = 2;
        settings.interstitialSeconds = 2;
        network().setSettings(settings);
        engine.runtime.scenes().setBuildList(
            {SceneEntry{"Game", "scenes/game.json"}, SceneEntry{"Shop", "scenes/shop.json"}});
    }
    ~AdsFixture() override {
        engine.runtime.scenes().unloadAll();
        std::filesystem::remove_all(contentRoot);
    }

    static std::filesystem::path prepareContent(const std::filesystem::path& root) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        std::filesystem::copy(findContentRoot() / "templates" / "ads", root / "templates" / "ads",
                              std::filesystem::copy_options::recursive);
        write(root / "scenes" / "game.json", gameScene);
        write(root / "scenes" / "shop.json", shopScene);
        return root;
    }
    static void write(const std::filesystem::path& file, const char* text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    AdNetwork& network() { return *engine.runtime.service<AdNetwork>(); }
    Runtime& runtime() { return engine.runtime; }
    void frames(int count) {
        for (int index = 0; index < count; ++index) {
            engine.runtime.runFrame(frameSeconds);
        }
    }
    // Loads the Game scene at once and runs its first frame.
    void startGame() {
        ASSERT_TRUE(engine.runtime.scenes().loadNow(0)) << engine.runtime.scenes().errors().back();
        frames(1);
    }
    // Switches to a scene the way the game does (at the end of a frame) and runs its first frame.
    void switchTo(const std::string& name) {
        ASSERT_TRUE(engine.runtime.scenes().loadScene(name));
        frames(2);
        ASSERT_EQ(engine.runtime.scenes().activeScene()->name(), name);
    }
    // An object by its path in the active scene, else among the persistent objects (the ad
    // manager, the ads' panels).
    GameObject* find(const std::string& path) const {
        for (Scene* scene : engine.runtime.loadedScenes()) {
            if (GameObject* found = scene->findByPath(path)) {
                return found;
            }
        }
        return nullptr;
    }
    ADManager& manager() { return *ADManager::Instance; }
    ADHandler& handler() { return *find("ADHandler")->getComponent<ADHandler>(); }
    GameHandler& game() { return *GameHandler::Instance; }
    Text& overlayText() { return *find("ADHandler/ADLoading/Box/Message")->getComponent<Text>(); }
    // Presses and releases a widget with the pointer, one frame each.
    void press(const std::string& path) {
        GameObject* widget = find(path);
        ASSERT_NE(widget, nullptr) << path;
        const Vector2 point = screenRectOf(*widget)->center();
        Input& input = *engine.runtime.service<Input>();
        input.pointerDown(point);
        frames(1);
        input.pointerUp(point);
        frames(1);
    }
    // How many times the game's code asked the network for something ("load", "show", ...) or
    // the network raised an event, for one format.
    int count(AdFormat format, const std::string& what) const {
        int result = 0;
        for (const AdNetworkRecord& entry : engine.runtime.service<AdNetwork>()->records()) {
            result += entry.format == format && entry.what == what ? 1 : 0;
        }
        return result;
    }
    // Frames until the network has raised `what` for a format `times` times in all (-1: not
    // within the limit).
    int framesUntil(AdFormat format, const std::string& what, int times = 1, int limit = 600) {
        for (int frame = 0; frame <= limit; ++frame) {
            if (count(format, what) >= times) {
                return frame;
            }
            frames(1);
        }
        return -1;
    }
    // Runs frames until the current payout has paid out and cancelled its timer.
    void finishPayout() {
        for (int frame = 0; frame < 2000 && game().StackAdded != game().ADDStack; ++frame) {
            frames(1);
        }
        frames(10);
    }

    static constexpr const char* gameScene = R"({"objects": [
  {"template": "templates/ads/ad_manager.json"},
  {"name": "Templates", "active": false, "children": [
    {"name": "CoinImage", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [72, 72]}},
      {"type": "Image", "id": "coinImage", "fields": {"raycastTarget": false}},
      {"type": "UIPosition", "fields": {"Speed": 5}}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "DiamondPlace", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                           "anchoredPosition": [150, -100]}},
      {"type": "Image", "id": "diamondPlace"}],
     "children": [{"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "ClaimButton", "id": "claimButton", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [520, 160], "anchoredPosition": [0, -300]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "adActions"}, "operation": "DOUBLE3X"}]}}]},
    {"name": "CoinsButton", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [520, 160], "anchoredPosition": [0, 0]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "adActions"}, "operation": "COINS250"}]}}]},
    {"name": "GiftButton", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [520, 160], "anchoredPosition": [0, 300]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "adActions"}, "operation": "ShowRewarded"}]}}]}]},
  {"name": "GameHandler", "components": [{"type": "GameHandler", "fields": {
    "DiamondPlace": {"ref": "diamondPlace"}, "ClaimButton": {"ref": "claimButton"},
    "UIImage": {"ref": "coinImage"}}}]},
  {"name": "RewardHandler", "components": [{"type": "RewardHandler", "fields": {
    "SkinID": [3], "Giftbox": {"ref": "giftbox"}, "RewardUnlock": {"ref": "rewardUnlock"}}}]},
  {"name": "Giftbox", "id": "giftbox"},
  {"name": "RewardUnlock", "id": "rewardUnlock", "active": false},
  {"template": "templates/ads/ad_handler.json", "id": "adActions"}
]})";

    static constexpr const char* shopScene = R"({"objects": [
  {"template": "templates/ads/ad_manager.json"},
  {"template": "templates/ads/ad_handler.json"}
]})";
};

}  // namespace wakeline::testing
