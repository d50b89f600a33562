/*
 * Steps popups through the engine one frame at a time and checks the dimming layer, the sounds,
 * the animator state and the moment the panel hides. The first group of tests loads a small JSON
 * scene with the panel hidden, shows it and then mostly calls PopupClose. The second group takes
 * the free-reward popup from a completed level to its closing or to a granted skin. The expected
 * frame counts rest on thirty frames a second, so changing a clip length, the fade time or the
 * frame step moves them.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/reflect/operation_binding.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_handler.h"
#include "game/flow/game_handler.h"
#include "game/progress/popup.h"
#include "game/progress/popup_controller.h"
#include "game/progress/reward_handler.h"
#include "platform/ad_network.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/game/progress/reward_scene.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

// The JSON library turns a braced list of string-led pairs into an object, so the double braces
// give one object with a "type" key. Lists that must stay arrays are spelled json::array below.
json rectTransform() {
    return {{"type", "RectTransform"}};
}

// A panel between two others on the canvas, hidden until a test shows it; with `dimming` it is a
// PopupController panel with the sounds, otherwise a plain Popup.
json panelScene(bool dimming, bool withCanvas = true) {
    json components = json::array({rectTransform(), {{"type", "Image"}}});
    if (dimming) {
        components.push_back(
            {{"type", "PopupController"},
             {"fields",
              {{"OpenClip", "sounds/popup_open.wav"}, {"CloseClip", "sounds/popup_close.wav"}}}});
    } else {
        components.push_back({{"type", "Popup"}});
    }
    components.push_back({{"type", "Animator"},
                          {"fields",
                           {{"controller", dimming ? "animation/popup/popup_controller.json"
                                                   : "animation/popup/popup.json"},
                            {"unscaledTime", true}}}});
    // The source makes no sound of its own on activation, so a voice counted by a test comes from
    // the popup's own playing.
    components.push_back({{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}});
    const json panel = {{"name", "Panel"}, {"active", false}, {"components", components}};
    if (!withCanvas) {
        return json::array({panel});
    }
    // The neighbours make the layer's position visible: a layer added at either end of the canvas,
    // instead of directly before the panel, would give a different child list.
    return json::array(
        {{{"name", "Canvas"},
          {"components", json::array({{{"type", "Canvas"}}})},
          {"children",
           json::array({{{"name", "Before"}, {"components", json::array({rectTransform()})}},
                        panel,
                        {{"name", "After"}, {"components", json::array({rectTransform()})}}})}}});
}

// Tests call load first and show second. The helpers dereference what load found, and the popup
// does its opening work once the panel is active.
class PopupTest : public ProgressFixture {
  protected:
    // Null until load; afterwards it points at an object owned by the loaded scene, so it must not
    // be used once that scene is unloaded.
    GameObject* panel = nullptr;

    void load(bool dimming, bool withCanvas = true) {
        loadScene(panelScene(dimming, withCanvas));
        // The lookup has to reach an inactive object, since the panel is still hidden here.
        panel = &find(withCanvas ? "Canvas/Panel" : "Panel");
        runFrames(1);
    }
    // Valid only after load(true): the plain panel carries a Popup instead, and there would be no
    // component to dereference.
    PopupController& controller() { return *panel->getComponent<PopupController>(); }
    Animator& animator() { return *panel->getComponent<Animator>(); }
    // Counts voices across the whole mixer, so overlapping opening and closing sounds would give
    // 2.
    int soundsPlaying() { return runtime().system<AudioSystem>()->mixer().playingVoiceCount(); }
    std::vector<std::string> canvasChildren() {
        std::vector<std::string> names;
        for (Transform* child : find("Canvas").transform().children()) {
            names.push_back(child->gameObject().name());
        }
        return names;
    }
    // Searches the scene's objects by name rather than the canvas children, so it also finds a
    // layer left at the root and one that is already condemned but not yet removed at the frame
    // end.
    int layerCount() {
        int count = 0;
        for (const auto& object : runtime().scenes().activeScene()->objects()) {
            count += object->name() == "PopupBackground" ? 1 : 0;
        }
        return count;
    }
    // Shows the panel and runs the frame in which its "Open" clip starts.
    void show() {
        panel->setActive(true);
        runFrames(1);
    }
};

TEST_F(PopupTest, ShowingThePanelPutsAFadingDimmingLayerJustBehindItWithTheOpeningSound) {
    load(true);
    show();
    EXPECT_EQ(animator().currentStateName(), "Open");
    EXPECT_EQ(canvasChildren(),
              (std::vector<std::string>{"Before", "PopupBackground", "Panel", "After"}));
    ASSERT_TRUE(controller().background());
    GameObject& layer = *controller().background();
    EXPECT_EQ(soundsPlaying(), 1);

    const Image& image = *layer.getComponent<Image>();
    // The dimming colour lives in the single pixel of the sprite's texture, so the image's own
    // tint must stay white or it would alter that colour.
    EXPECT_EQ(image.color, Color::white());
    EXPECT_EQ(image.sprite->texture()->getPixel(0, 0), controller().backgroundColor);
    EXPECT_EQ(image.sprite->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(image.sprite->pixelsPerUnit(), 1);
    const RectTransform& rect = *layer.getComponent<RectTransform>();
    EXPECT_EQ(rect.anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rect.anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rect.sizeDelta, find("Canvas").getComponent<RectTransform>()->sizeDelta);

    // The fade counts game time from the frame after the layer appeared: 0.4 s is 12 frames.
    EXPECT_EQ(image.rendererAlpha, 0);
    // Six of twelve frames give 0.5. Eleven give about 0.92, still below 1, so the twelfth frame
    // has to be the one that completes the fade.
    runFrames(6);
    EXPECT_NEAR(image.rendererAlpha, 0.5f, 1e-4);
    runFrames(5);
    EXPECT_LT(image.rendererAlpha, 1);
    runFrames(1);
    EXPECT_EQ(image.rendererAlpha, 1);
}

TEST_F(PopupTest, TheDefaultDimmingColourIsTenOfTwoFiftyFiveAtSixtyPercent) {
    // The default is set by construction alone, so no scene is needed.
    const PopupController fresh;
    EXPECT_EQ(fresh.backgroundColor, (Color{10.0f / 255, 10.0f / 255, 10.0f / 255, 0.6f}));
}

TEST_F(PopupTest, ClosingRemovesTheLayerAtTheFrameEndPlaysTheCloseAndHidesThePanelAfterIt) {
    load(true);
    show();
    runFrames(10);  // the opening sound has ended
    // The mixer must be empty before closing: a close during the opening sound plays nothing, and
    // a leftover voice would also make the later count of 1 meaningless.
    ASSERT_EQ(soundsPlaying(), 0);
    controller().PopupClose();
    EXPECT_EQ(animator().currentStateName(), "Close");
    EXPECT_EQ(soundsPlaying(), 1);
    // Removal is deferred: the state and the sound change inside the call, while the layer lives
    // until the frame has run.
    EXPECT_EQ(layerCount(), 1);
    runFrames(1);
    EXPECT_EQ(layerCount(), 0);
    // One frame has already run, so 7 more make 8. At thirty frames a second 0.25 s is 7.5 frames,
    // and the eighth is the first to reach the clip's end.
    EXPECT_FALSE(controller().background());
    // The "Close" clip (0.25 s) calls Close as it ends.
    EXPECT_EQ(framesUntil([&] { return !panel->activeSelf(); }), 7);
}

TEST_F(PopupTest, AClosingRightAfterTheOpeningSoundIsSilent) {
    load(true);
    show();
    ASSERT_EQ(soundsPlaying(), 1);
    controller().PopupClose();
    runFrames(1);
    // The one voice is the opening sound still running; a closing sound on top of it would make
    // two.
    EXPECT_EQ(soundsPlaying(), 1);
    runFrames(4);
    EXPECT_EQ(soundsPlaying(), 0);
}

TEST_F(PopupTest, ClosingAgainDoesNotRestartTheCloseButStillRemovesALayer) {
    load(true);
    show();
    runFrames(10);
    controller().PopupClose();
    runFrames(3);
    // Open called directly adds a layer without leaving the "Close" state, which separates the two
    // duties of PopupClose: removing the layer and starting the clip.
    controller().Open();  // a layer made while closing
    ASSERT_EQ(layerCount(), 1);
    controller().PopupClose();
    EXPECT_EQ(animator().currentStateName(), "Close");
    runFrames(1);
    EXPECT_EQ(layerCount(), 0);
    // Had the second call restarted the clip, the panel would stay 0.25 s from it: it goes 0.25 s
    // (eight frames) after the first.
    EXPECT_EQ(framesUntil([&] { return !panel->activeSelf(); }), 4);
}

// The controller remembers just its newest layer, so each Open replaces the handle and an earlier
// layer is no longer within reach of PopupClose.
TEST_F(PopupTest, OpeningTwiceMakesTwoLayersAndClosingRemovesOnlyTheLast) {
    load(true);
    show();
    GameObject* first = controller().background().get();
    controller().Open();
    GameObject* second = controller().background().get();
    ASSERT_NE(first, second);
    EXPECT_EQ(canvasChildren(), (std::vector<std::string>{"Before", "PopupBackground",
                                                          "PopupBackground", "Panel", "After"}));
    controller().PopupClose();
    runFrames(1);
    EXPECT_EQ(layerCount(), 1);
    EXPECT_EQ(find("Canvas").transform().child(1)->gameObject().name(), "PopupBackground");
    // Both layers have the same name, so only the address tells which survived. The newer one was
    // inserted next to the panel, leaving the older at index 1, right after "Before".
    EXPECT_EQ(&find("Canvas").transform().child(1)->gameObject(), first);
}

TEST_F(PopupTest, WithoutACanvasTheLayerStaysAtTheRootAndClosingStillRemovesIt) {
    load(true, false);
    show();
    ASSERT_TRUE(controller().background());
    EXPECT_EQ(controller().background()->transform().parent(), nullptr);
    controller().PopupClose();
    runFrames(1);
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(PopupTest, APlainPopupOnlySwitchesToCloseAndTheClipHidesIt) {
    load(false);
    show();
    EXPECT_EQ(layerCount(), 0);
    EXPECT_EQ(soundsPlaying(), 0);
    Popup& popup = *panel->getComponent<Popup>();
    popup.PopupClose();
    EXPECT_EQ(animator().currentStateName(), "Close");
    EXPECT_EQ(soundsPlaying(), 0);
    EXPECT_EQ(layerCount(), 0);
    runFrames(3);
    popup.PopupClose();  // already closing: not restarted
    // 3 frames before the repeated call and 5 after it make the same 8 as a single close; a
    // restart would have needed 8 after it.
    EXPECT_EQ(framesUntil([&] { return !panel->activeSelf(); }), 5);
}

// The real free-reward popup after level number 3, with the ad manager and the scene's ad actions.
class FreeRewardPopupTest : public ProgressFixture {
  protected:
    RewardScene scene;

    FreeRewardPopupTest() {
        // Stored before the scene loads, so its objects find these values from their first frame.
        // Owning skin 0 leaves 1 to 5 as possible gifts.
        store.setInt("LevelCount", 3);
        store.setInt("CharacterSkin0", 1);
    }
    RewardHandler& reward() { return *RewardHandler::Instance; }
    AdNetwork& network() { return *runtime().system<AdNetwork>(); }
    // The banner calls made of the network so far ("load", "show", "hide", "destroy").
    std::vector<std::string> bannerCalls() {
        // Other ad formats and other kinds of banner record are dropped, and the order is kept, so
        // tests can compare the whole sequence exactly.
        std::vector<std::string> calls;
        for (const AdNetworkRecord& record : network().records()) {
            if (record.format == AdFormat::banner &&
                (record.what == "load" || record.what == "show" || record.what == "hide" ||
                 record.what == "destroy")) {
                calls.push_back(record.what);
            }
        }
        return calls;
    }
    void completeTheLevel() {
        loadScene(scene.objects());
        runFrames(1);
        // No ride is started here, so the list of skins not owned is filled by hand. It must come
        // before LevelComplete, because the gift is drawn from it.
        reward().GetLockedData();
        GameHandler::Instance->LevelComplete();
    }
};

TEST_F(FreeRewardPopupTest, TheBannerGoesWhileThePopupShowsAndComesBackWhenItCloses) {
    completeTheLevel();
    ASSERT_TRUE(reward().AD);
    ASSERT_EQ(bannerCalls(), (std::vector<std::string>{"load"}));  // the scene's start
    ASSERT_GE(framesUntil([&] { return reward().FreeRewards->activeSelf(); }), 0);
    EXPECT_EQ(bannerCalls(), (std::vector<std::string>{"load", "destroy"}));
    ASSERT_GE(framesUntil([&] { return reward().CloseButton->activeSelf(); }), 0);
    reward().Close();
    // The banner is requested again within Close itself: no frame has run since, so it does not
    // wait for the closing animation.
    EXPECT_EQ(bannerCalls(), (std::vector<std::string>{"load", "destroy", "load"}));
}

TEST_F(FreeRewardPopupTest, WatchingTheAdFromTheClaimButtonGrantsALockedSkin) {
    completeTheLevel();
    ASSERT_GE(framesUntil([&] { return reward().FreeRewards->activeSelf(); }), 0);
    Transform* claim = reward().Giftbox->transform().find("ClaimButton");
    ASSERT_NE(claim, nullptr);
    // Runs the actions wired to the button in the scene directly, without a pointer press or a hit
    // test.
    invokeAll(claim->gameObject().getComponent<Button>()->onClick, engine.registry);
    runFrames(1);
    ASSERT_NE(network().showingAd(), nullptr);
    // Starting the ad grants nothing yet: the gift box stays until the reward arrives.
    EXPECT_TRUE(reward().Giftbox->activeSelf());

    // The key is absent from the starting store, so its appearance marks the grant. The limit of
    // 400 frames, about 13 s, leaves time for the ad to play.
    ASSERT_GE(framesUntil([&] { return store.hasKey("SelectedSkinIndex"); }, 400), 0);
    const int skin = reward().RewardID;
    // The draw may pick any locked skin, so the test checks the range and then follows the drawn
    // index: 3 would require CharacterSkin3 to be owned and suit_3.png to be shown.
    EXPECT_GE(skin, 1);
    EXPECT_LE(skin, 5);
    EXPECT_EQ(store.getInt("CharacterSkin" + std::to_string(skin)), 1);
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), skin);
    EXPECT_FALSE(reward().Giftbox->activeSelf());
    EXPECT_TRUE(reward().RewardUnlock->activeSelf());
    EXPECT_EQ(reward().RewardImage->sprite,
              engine.assets.load<Sprite>("textures/riders/suit_" + std::to_string(skin) + ".png"));
}

TEST_F(FreeRewardPopupTest, TheCloseButtonClosesThePopupThroughTheRewardHandler) {
    completeTheLevel();
    RewardHandler& reward = *RewardHandler::Instance;
    ASSERT_GE(framesUntil([&] { return reward.CloseButton->activeSelf(); }), 0);
    GameObject& popup = *reward.FreeRewards;
    EXPECT_EQ(popup.transform().parent()->gameObject().name(), "Canvas");
    // As the last child, with the layer directly before it, the popup has every other child of the
    // canvas behind the dimming.
    EXPECT_EQ(popup.transform().siblingIndex(), popup.transform().parent()->childCount() - 1);
    EXPECT_EQ(popup.transform()
                  .parent()
                  ->child(popup.transform().siblingIndex() - 1)
                  ->gameObject()
                  .name(),
              "PopupBackground");

    invokeAll(reward.CloseButton->getComponent<Button>()->onClick, engine.registry);
    EXPECT_EQ(popup.getComponent<Animator>()->currentStateName(), "Close");
    runFrames(1);
    EXPECT_EQ(runtime().findObjectByName("PopupBackground"), nullptr);
    EXPECT_GE(framesUntil([&] { return !popup.activeSelf(); }), 0);
}

}  // namespace
}  // namespace wakeline::testing
