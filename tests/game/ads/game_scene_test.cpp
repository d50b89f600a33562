/*
 * Runs a whole game session over a scratch content folder to check that a rewarded ad pays the
 * ride's coins and that the banner leaves the steering control free. The real scene is read as
 * JSON, given the ad objects and the button binding if it lacks them, and written out before the
 * session is built from that folder. From then on time passes only as the tests run frames, and
 * touches travel through the input service, so what is drawn on top decides who receives them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/input/input.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/ui_queries.h"
#include "game/ads/ad_manager.h"
#include "game/ads/ads_module.h"
#include "game/flow/game_handler.h"
#include "platform/ad_network.h"
#include "platform/ad_network_module.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

// Returns a pointer into the list itself, so edits through it change the scene. Inserting into
// that list can move its elements and leave the pointer dangling. The first match wins, and a
// nameless object compares as an empty string.
json* named(json& list, const std::string& name) {
    for (json& object : list) {
        if (object.value("name", "") == name) {
            return &object;
        }
    }
    return nullptr;
}

// The real game scene with the ad manager and the ad actions plugged in as the game scene takes
// them (two root objects; the ad actions after the interface canvas, so their overlay is drawn
// over it), and the result panel's claim button bound to DOUBLE3X. A scene that already has them
// is taken as it is.
json gameSceneWithAds() {
    json scene = json::parse(std::ifstream(WAKELINE_SOURCE_DIR "/content/scenes/game.json"));
    json& objects = scene["objects"];
    const std::string adActions = "adActions";
    // The id matters as much as the name: button bindings reach the ad actions by reference to an
    // id.
    if (json* existing = named(objects, "ADHandler"); existing && existing->contains("id")) {
        return scene;
    }
    objects.insert(objects.begin(),
                   json{{"name", "ADManager"}, {"template", "templates/ads/ad_manager.json"}});
    objects.push_back(
        {{"name", "ADHandler"}, {"id", adActions}, {"template", "templates/ads/ad_handler.json"}});
    // Looked up only after both insertions above, which may have moved every root object. The
    // canvas, panel and claim button must exist in the scene, since the results are dereferenced
    // unchecked.
    json& panel = *named((*named(objects, "Canvas"))["children"], "LevelCompletedPanel");
    json& claim = *named(panel["children"], "ClaimButton");
    for (json& component : claim["components"]) {
        if (component["type"] == "Button") {
            // Indexing creates missing keys, so a button with no click list gives null here, and
            // push_back turns that null into an array.
            json& onClick = component["fields"]["onClick"];
            const json binding = {{"target", {{"ref", adActions}}}, {"operation", "DOUBLE3X"}};
            // Compares whole bindings by value, so one already present isn't added twice and a
            // single press doesn't invoke DOUBLE3X twice.
            if (onClick.is_null() ||
                std::find(onClick.begin(), onClick.end(), binding) == onClick.end()) {
                onClick.push_back(binding);
            }
        }
    }
    return scene;
}

// Each test gets a fresh folder and session. The folder name depends only on the process id, so
// tests in one process reuse the path and rely on it being cleared before and after.
class AdsGameSceneTest : public ::testing::Test {
  protected:
    std::filesystem::path content = std::filesystem::temp_directory_path() /
                                    ("wakeline-ads-game-" + std::to_string(::getpid()));
    std::unique_ptr<GameSession> session;

    AdsGameSceneTest() {
        std::filesystem::remove_all(content);
        std::filesystem::create_directories(content / "scenes");
        const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            // These two are written fresh below. A link for build.json would send that write
            // through to the real content file.
            if (name != "scenes" && name != "build.json") {
                std::filesystem::create_symlink(entry.path(), content / name);
            }
        }
        std::ofstream(content / "build.json")
            << R"({"scenes": [{"name": "Game", "file": "scenes/game.json"}]})";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the session opens it.
        std::ofstream(content / "scenes" / "game.json") << gameSceneWithAds().dump();

        SessionSettings settings;
        settings.contentRoot = content;
        settings.saveFile = content / "progress.txt";
        settings.savedValues = {{"LevelCount", 3}};
        settings.scene = "Game";
        // Until the application registers them itself.
        settings.registerMore = [](EngineContext& context) {
            // Registers the modules only if ADManager is unknown, while the settings below apply
            // in either case.
            if (context.registry.find("ADManager") == nullptr) {
                registerAdNetworkModule(context);
                registerAdsModule(context);
            }
            AdNetworkSettings ads;
            ads.device = DevicePlatform::android;
            ads.rewardedSeconds = 2;
            context.runtime.service<AdNetwork>()->setSettings(ads);
        };
        session = std::make_unique<GameSession>(settings);
    }
    ~AdsGameSceneTest() override {
        // Members outlive the destructor body, so the session is ended by hand before the folder
        // holding its content and save file goes.
        session.reset();
        std::filesystem::remove_all(content);
    }

    Runtime& runtime() { return session->runtime(); }
    AdNetwork& network() { return *runtime().service<AdNetwork>(); }
    GameHandler& game() { return *GameHandler::Instance; }
    // The root of the topmost widget at a widget's centre.
    std::string topmostAt(const GameObject& widget) {
        const GameObject* hit = widgetAt(runtime(), screenRectOf(widget)->center());
        return hit != nullptr ? hit->transform().root().gameObject().name() : "";
    }
    // Down and up each get their own frame, so the game sees a press and then a release. The point
    // is taken once, beforehand, and the widget must have a screen rectangle.
    void press(const GameObject& widget) {
        const Vector2 point = screenRectOf(widget)->center();
        Input& input = *runtime().service<Input>();
        input.pointerDown(point);
        session->runFrames(1);
        input.pointerUp(point);
        session->runFrames(1);
    }
};

TEST_F(AdsGameSceneTest, TheClaimButtonPaysTwiceTheRidesCoinsThroughARewardedAd) {
    session->runFrames(1);
    game().Started();
    session->runFrames(40);
    // Set right before completing the level, so the payout has a known base: 2 * 10 = 20 coins.
    game().LiveCount = 10;  // as if ten coins had been collected on the way
    game().LevelComplete();
    session->runFrames(30);
    ASSERT_TRUE(ADManager::Instance->currentRewardedAd()->isLoaded());
    EXPECT_EQ(network().visibleBannerCount(), 1) << "the scene's ad actions put it up";

    GameObject& claim = *game().ClaimButton;
    ASSERT_TRUE(claim.activeInHierarchy());
    EXPECT_EQ(topmostAt(claim), "Canvas");
    // The payout is checked as a difference, so whatever total the session already holds doesn't
    // matter.
    const int coinsBefore = session->store().getInt("TotalCoins");
    press(claim);
    ASSERT_NE(network().showingAd(), nullptr);
    EXPECT_EQ(topmostAt(claim), "RewardedAdScreen") << "the ad is drawn over the result panel";
    // The ad lasts 2 seconds, or 60 frames at 30 a second, so 120 leaves room to spare.
    ASSERT_TRUE(session->runUntil([&] { return network().showingAd() == nullptr; }, 120));
    ASSERT_TRUE(session->runUntil([&] { return !claim.activeSelf(); }, 600))
        << "the multiplier payout hides the claim button at its end";
    session->runFrames(10);
    EXPECT_EQ(game().StackAdded, 20);
    EXPECT_EQ(session->store().getInt("TotalCoins"), coinsBefore + 20);
}

// The banner strip along the bottom catches the pointer: the steering slider sits above it, so
// every part of the slider still takes the finger while the banner shows.
TEST_F(AdsGameSceneTest, TheSteeringSliderIsClearOfTheBanner) {
    session->runFrames(1);
    game().Started();
    ASSERT_TRUE(session->runUntil([&] { return network().visibleBannerCount() == 1; }, 120));
    // The banner's strip lives in the persistent scene and the slider in the active one, so each
    // is looked up in its own.
    const GameObject* strip =
        runtime().scenes().persistentScene().findByPath("BannerAdScreen/Strip");
    const GameObject* slider =
        runtime().scenes().activeScene()->findByPath("Canvas/ControlPanel/SteeringSlider");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->activeInHierarchy());
    const Rect banner = *screenRectOf(*strip);
    const Rect steering = *screenRectOf(*slider);
    // The slider's lower edge must lie strictly above the strip's upper edge: with a strip ending
    // at 100, a slider starting at 100 fails.
    EXPECT_GT(steering.y, banner.yMax());
    // Probes the centre and both lower corners, the part nearest the strip, one unit inside the
    // edges so that the points fall within the slider.
    for (const Vector2 point : {Vector2{steering.x + 1, steering.y + 1}, steering.center(),
                                Vector2{steering.xMax() - 1, steering.y + 1}}) {
        const GameObject* hit = widgetAt(runtime(), point);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->transform().root().gameObject().name(), "Canvas");
    }
}

}  // namespace
}  // namespace wakeline::testing
