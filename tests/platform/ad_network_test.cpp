/*
 * Runs the local ad network frame by frame at 30 frames a second and checks when its answers come,
 * in which order its events are raised, and what a showing ad does to the screen, the sound and
 * the time scale. LocalAds sets up the engine with short delays; a test then loads an ad, runs 30
 * frames for the answer, shows it and counts frames up to the end. Results are read from
 * subscriptions made before the frame that raises the event, or from the network's own records
 * through raised(). LocalAds is separate from the test fixture so that table tests can start each
 * case with a new engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_queries.h"
#include "platform/ad_network.h"
#include "platform/ad_network_module.h"

namespace wakeline::testing {
namespace {

constexpr float frameSeconds = 1.0f / 30;

// The network with the interface and input modules over an empty scene, its delays set to whole
// frames: loads answer after 30 frames, rewarded ads take 90, interstitials 60.
class LocalAds {
  public:
    // The seed goes to the engine's random generator, which decides loads whose rates lie between
    // 0 and 1. The same seed repeats the same answers.
    explicit LocalAds(std::uint64_t seed = 7)
        : engine(std::filesystem::temp_directory_path(), seed) {
        registerInputModule(engine);
        registerUiModule(engine);
        registerAudioModule(engine);
        registerAdNetworkModule(engine);
        engine.runtime.scenes().loadEmpty("Test");
        AdNetworkSettings settings;
        settings.loadDelaySeconds = 1;
        settings.rewardedSeconds = 3;
        settings.interstitialSeconds = 2;
        // Half a second is 15 frames, less than the 30 of a load, so initialisation completes
        // before a load requested at the same moment is answered.
        settings.initializationSeconds = 0.5;
        network().setSettings(settings);
    }

    EngineContext engine;

    AdNetwork& network() { return *engine.runtime.service<AdNetwork>(); }
    void frames(int count) {
        for (int index = 0; index < count; ++index) {
            engine.runtime.runFrame(frameSeconds);
        }
    }
    // The network takes its settings as a whole. Changing a copy of the current ones keeps the
    // short delays from the constructor, which a newly made AdNetworkSettings would lose.
    void setSettings(const std::function<void(AdNetworkSettings&)>& change) {
        AdNetworkSettings settings = network().settings();
        change(settings);
        network().setSettings(settings);
    }
    // The events raised so far (not the game's calls), "format what".
    std::vector<std::string> raised() const {
        // The records hold the game's calls as well, so those four names are filtered out. An
        // entry reads like "interstitial failedToLoad noFill", with the reason of a failure as
        // part of what happened.
        std::vector<std::string> result;
        for (const AdNetworkRecord& entry : engine.runtime.service<AdNetwork>()->records()) {
            if (entry.what != "load" && entry.what != "show" && entry.what != "hide" &&
                entry.what != "destroy") {
                result.push_back(std::string(adFormatName(entry.format)) + " " + entry.what);
            }
        }
        return result;
    }
    // Ad panels live in the persistent scene, not in the loaded test scene. The result is null
    // while no such panel is up, which the tests use as the sign that an ad has left the screen.
    // Look the panel up again after each showing, since it goes away with its ad.
    GameObject* panel(const std::string& path) const {
        return engine.runtime.scenes().persistentScene().findByPath(path);
    }
    // Pointer down and pointer up fall in separate frames, so a press uses up two frames, which
    // the tests that count frames have to include. The widget must have a screen rectangle, as its
    // centre is read without a check.
    void press(const GameObject& widget) {
        const Vector2 point = screenRectOf(widget)->center();
        Input& input = *engine.runtime.service<Input>();
        input.pointerDown(point);
        frames(1);
        input.pointerUp(point);
        frames(1);
    }
    // Takes 30 frames, during which other pending loads and showing ads move on as well. The ad
    // comes back ready but not shown.
    std::shared_ptr<RewardedAd> loadedRewarded() {
        auto ad = network().createRewardedAd("rewarded-unit");
        ad->loadAd(AdRequestBuilder().build());
        frames(30);
        EXPECT_TRUE(ad->isLoaded());
        return ad;
    }
};

class AdNetworkTest : public ::testing::Test, public LocalAds {};

TEST_F(AdNetworkTest, LoadsAnswerAfterTheirDelayInRealTimeEvenWhileTheGameStandsStill) {
    // With the time scale at 0 game time does not advance, so an answer can come only if the delay
    // is counted in unscaled time.
    engine.runtime.setTimeScale(0);
    auto ad = network().createInterstitial("interstitial-unit");
    int loaded = 0;
    ad->onAdLoaded.subscribe([&] { ++loaded; });
    ad->loadAd(AdRequestBuilder().build());
    EXPECT_EQ(ad->state(), Ad::State::loading);
    // 29 frames are about 0.97 s, just short of the delay of 1 s; the next frame completes it.
    frames(29);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(loaded, 0);
    frames(1);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(loaded, 1);
    frames(30);
    EXPECT_EQ(loaded, 1) << "one answer per load";
}

// Each row runs on its own LocalAds, so scripts and rates cannot leak into the next. Rates of
// exactly 0 or 1 leave nothing to chance, and the error code is compared only where the load is
// meant to fail.
TEST(AdNetworkLoads, Outcomes) {
    struct Case {
        const char* name;
        float fillRate;
        float networkErrorRate;
        std::vector<std::pair<AdFormat, AdLoadOutcome>> scripts;
        std::string unit;
        AdRequest request;
        bool loads;
        AdErrorCode code;
    };
    const AdRequest plain;
    // The request names the device the network itself runs on. That is enough to get an ad even
    // with a fill rate of 0, as one of the rows shows.
    const AdRequest fromThisDevice = AdRequestBuilder().addTestDevice("local-device").build();
    const std::vector<Case> cases{
        {"filled by default", 1, 0, {}, "unit", plain, true, {}},
        {"scripted no fill",
         1,
         0,
         {{AdFormat::rewarded, AdLoadOutcome::noFill}},
         "unit",
         plain,
         false,
         AdErrorCode::noFill},
        {"scripted network error",
         1,
         0,
         {{AdFormat::rewarded, AdLoadOutcome::networkError}},
         "unit",
         plain,
         false,
         AdErrorCode::networkError},
        {"fill rate 0", 0, 0, {}, "unit", plain, false, AdErrorCode::noFill},
        {"network always down", 1, 1, {}, "unit", plain, false, AdErrorCode::networkError},
        {"no ad unit", 1, 0, {}, "", plain, false, AdErrorCode::invalidRequest},
        {"this device is a test device", 0, 0, {}, "unit", fromThisDevice, true, {}},
        {"a script for another format does not apply",
         1,
         0,
         {{AdFormat::banner, AdLoadOutcome::noFill}},
         "unit",
         plain,
         true,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LocalAds fresh;
        fresh.setSettings([&](AdNetworkSettings& settings) {
            settings.fillRate = test.fillRate;
            settings.networkErrorRate = test.networkErrorRate;
        });
        for (const auto& [format, outcome] : test.scripts) {
            fresh.network().scriptNextLoad(format, outcome);
        }
        auto ad = fresh.network().createRewardedAd(test.unit);
        std::vector<AdErrorCode> failures;
        // Subscribed before the load is requested, so a failure cannot be missed however early it
        // is raised.
        ad->onAdFailedToLoad.subscribe(
            [&](const AdError& error) { failures.push_back(error.code); });
        ad->loadAd(test.request);
        fresh.frames(30);
        EXPECT_EQ(ad->isLoaded(), test.loads);
        if (test.loads) {
            EXPECT_TRUE(failures.empty());
        } else {
            EXPECT_EQ(ad->state(), Ad::State::failed);
            // Exactly one failure per load. The assertion also ends the test before the first
            // element of an empty list would be read.
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0], test.code);
        }
    }
}

TEST_F(AdNetworkTest, ScriptedAnswersAreUsedInOrderThenTheRatesApplyAgain) {
    // Scripted answers wait in a queue for their format. Two are queued for three loads, so the
    // third falls back to the default rates and is filled.
    network().scriptNextLoad(AdFormat::interstitial, AdLoadOutcome::noFill);
    network().scriptNextLoad(AdFormat::interstitial, AdLoadOutcome::networkError);
    for (int load = 0; load < 3; ++load) {
        // The returned ads are dropped at once, and their loads still have to be answered. All
        // three fall due in the same frame and answer in the order they were requested.
        network().createInterstitial("unit")->loadAd({});
    }
    frames(30);
    EXPECT_EQ(raised(), (std::vector<std::string>{"interstitial failedToLoad noFill",
                                                  "interstitial failedToLoad networkError",
                                                  "interstitial loaded"}));
}

TEST_F(AdNetworkTest, ARewardedAdWatchedToTheEndEarnsItsRewardJustBeforeItCloses) {
    setSettings([](AdNetworkSettings& settings) { settings.reward = {"gems", 3}; });
    auto ad = loadedRewarded();
    std::vector<std::string> order;
    ad->onAdOpening.subscribe([&] { order.push_back("opening"); });
    ad->onUserEarnedReward.subscribe([&](const AdReward& reward) {
        order.push_back("earned " + reward.type + " " + std::to_string(reward.amount));
    });
    ad->onAdClosed.subscribe([&] { order.push_back("closed"); });
    // Showing takes effect at once: the ad is the showing one, its load is used up and the panel
    // exists before another frame runs. The opening event is checked after the next frame.
    ad->show();
    EXPECT_EQ(network().showingAd(), ad.get());
    EXPECT_FALSE(ad->isLoaded()) << "one load, one showing";
    GameObject* screen = panel("RewardedAdScreen");
    ASSERT_NE(screen, nullptr);
    Text* countdown = panel("RewardedAdScreen/Backdrop/Card/Countdown")->getComponent<Text>();
    EXPECT_EQ(countdown->text, "REWARD IN 3 S");
    frames(1);
    EXPECT_EQ(order, std::vector<std::string>{"opening"});
    // Now 31 frames have passed, about 1.03 s. The remaining 1.97 s are rounded up to 2 in the
    // text.
    frames(30);
    EXPECT_EQ(countdown->text, "REWARD IN 2 S");
    // This makes 1 + 30 + 58 = 89 frames, about 2.97 s, so neither the reward nor the closing may
    // have come yet.
    frames(58);
    EXPECT_EQ(order, std::vector<std::string>{"opening"}) << "89 frames are not 3 s";
    frames(1);
    // Both events arrive in the 90th frame, with the reward first, so a game that reacts to the
    // closing already knows whether it was earned.
    EXPECT_EQ(order, (std::vector<std::string>{"opening", "earned gems 3", "closed"}));
    EXPECT_EQ(network().showingAd(), nullptr);
    EXPECT_EQ(ad->state(), Ad::State::shown);
    EXPECT_EQ(panel("RewardedAdScreen"), nullptr) << "the panel leaves with the ad";
}

TEST_F(AdNetworkTest, ClosingARewardedAdEarlyPaysNothing) {
    auto ad = loadedRewarded();
    int earned = 0;
    int closed = 0;
    ad->onUserEarnedReward.subscribe([&](const AdReward&) { ++earned; });
    ad->onAdClosed.subscribe([&] { ++closed; });
    ad->show();
    // With the two frames of the press this comes to about 12 of the 90 frames, long before the
    // reward is due.
    frames(10);
    press(*panel("RewardedAdScreen/CloseButton"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(network().showingAd(), nullptr);
    // More than the 90 frames the ad would have run, so a countdown still going after the close
    // would be caught.
    frames(120);
    EXPECT_EQ(earned, 0) << "its time running out later pays nothing either";
}

TEST_F(AdNetworkTest, TheFullScreenPanelKeepsThePointerFromTheGameBelow) {
    auto ad = loadedRewarded();
    ad->show();
    GameObject* closeButton = panel("RewardedAdScreen/CloseButton");
    // A point away from the close button. What is hit there must belong to the ad's panel, so a
    // press cannot reach the game's widgets below it.
    GameObject* hit = widgetAt(engine.runtime, Vector2{100, 100});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->transform().root(), &panel("RewardedAdScreen")->transform());
    // The button itself has to stay on top of the rest of the panel, or the ad could not be closed
    // early.
    EXPECT_EQ(widgetAt(engine.runtime, screenRectOf(*closeButton)->center()), closeButton);
}

TEST_F(AdNetworkTest, ShowFailures) {
    auto notLoaded = network().createRewardedAd("unit");
    // Loading the second ad takes another 30 frames while the first waits, so both are ready when
    // the showing starts.
    auto first = loadedRewarded();
    auto second = loadedRewarded();
    std::vector<AdErrorCode> failures;
    for (auto* ad : {notLoaded.get(), second.get()}) {
        ad->onAdFailedToShow.subscribe(
            [&](const AdError& error) { failures.push_back(error.code); });
    }
    // Three attempts in a row: the first was not loaded, the second succeeds, and the third is
    // refused because the second is on screen. The failures must arrive in that order.
    notLoaded->show();
    first->show();
    second->show();
    frames(1);
    EXPECT_EQ(failures,
              (std::vector<AdErrorCode>{AdErrorCode::notReady, AdErrorCode::alreadyShowing}));
    EXPECT_EQ(network().showingAd(), first.get());
    EXPECT_TRUE(second->isLoaded()) << "refused while another shows, it stays ready";

    // The showing ad has to go first, or the next attempt would be refused for that reason before
    // expiry could matter.
    network().closeShowingAd();
    setSettings([](AdNetworkSettings& settings) { settings.expiryRate = 1; });
    second->onAdOpening.subscribe([&] { ADD_FAILURE() << "an expired ad does not open"; });
    second->show();
    frames(1);
    EXPECT_EQ(failures.back(), AdErrorCode::expired);
    // An expired ad has lost its load, unlike the one refused above, and needs a new one before it
    // can be shown.
    EXPECT_FALSE(second->isLoaded());
    EXPECT_EQ(network().showingAd(), nullptr);
}

TEST_F(AdNetworkTest, AnInterstitialClosesItselfAndItsLearnMoreLeavesTheApplication) {
    auto ad = network().createInterstitial("interstitial-unit");
    // A rewarded ad in the same state reports notReady; an interstitial stays silent. The call is
    // still recorded, but raised() leaves it out.
    ad->show();
    frames(1);
    EXPECT_TRUE(raised().empty()) << "an interstitial not loaded is not shown and says nothing";
    ad->loadAd({});
    frames(30);
    ad->show();
    frames(1);
    press(*panel("InterstitialAdScreen/Backdrop/Card/LearnMore"));
    // One frame after showing, two for the press and these 56 make 59 of the 60 frames. Following
    // the link has not closed the ad; the next frame does.
    frames(56);
    EXPECT_EQ(raised(), (std::vector<std::string>{"interstitial loaded", "interstitial opening",
                                                  "interstitial leavingApplication"}));
    frames(1);
    EXPECT_EQ(raised().back(), "interstitial closed");
    EXPECT_EQ(panel("InterstitialAdScreen"), nullptr);
}

TEST_F(AdNetworkTest, ABannerShowsItselfAtTheBottomOnceLoaded) {
    auto banner = network().createBannerView("banner-unit", AdSize::banner(), AdPosition::bottom);
    // No show() is needed: a banner goes on screen by itself in the frame its load is answered,
    // unless it was hidden before.
    banner->loadAd({});
    frames(29);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(panel("BannerAdScreen"), nullptr);
    frames(1);
    EXPECT_TRUE(banner->isVisible());
    const Rect strip = *screenRectOf(*panel("BannerAdScreen/Strip"));
    // The vertical axis points up, so the bottom edge is 0. A width of 960 centred on 540 leaves
    // 60 free on the left.
    EXPECT_FLOAT_EQ(strip.y, 0);
    EXPECT_FLOAT_EQ(strip.width, 960);
    EXPECT_FLOAT_EQ(strip.height, 150);
    EXPECT_FLOAT_EQ(strip.center().x, 540);

    // Hiding and showing again raise no event and need no new load, as the list at the end
    // confirms.
    banner->hide();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(network().visibleBannerCount(), 0);
    banner->show();
    EXPECT_TRUE(banner->isVisible());

    // A press on the banner runs through opening, leaving and closing within the two frames the
    // press takes.
    press(*panel("BannerAdScreen/Strip"));
    EXPECT_EQ(raised(), (std::vector<std::string>{"banner loaded", "banner opening",
                                                  "banner leavingApplication", "banner closed"}));
}

// Every text of a panel and its descendants.
std::vector<std::string> textsBelow(const GameObject& root) {
    // Walks the tree from parent to children. The lambda is held in a std::function so that it can
    // call itself by name.
    std::vector<std::string> texts;
    std::function<void(const Transform&)> visit = [&](const Transform& at) {
        if (const Text* text = at.gameObject().getComponent<Text>()) {
            texts.push_back(text->text);
        }
        for (const Transform* child : at.children()) {
            visit(*child);
        }
    };
    visit(root.transform());
    return texts;
}

TEST_F(AdNetworkTest, EveryAdIsMarkedAsATestAdAndShowsNoIdentifier) {
    auto banner = network().createBannerView("banner-unit", AdSize::banner(), AdPosition::bottom);
    banner->loadAd({});
    // The 30 frames spent here also answer the banner's load, so both panels are up when the loop
    // begins.
    auto rewarded = loadedRewarded();
    rewarded->show();
    auto interstitial = network().createInterstitial("interstitial-unit");
    interstitial->loadAd({});
    // The order matters: the rewarded panel has to be checked before it is closed to make room for
    // the interstitial.
    const std::pair<const char*, const char*> panels[] = {
        {"BannerAdScreen", "banner-unit"},
        {"RewardedAdScreen", "rewarded-unit"},
        {"InterstitialAdScreen", "interstitial-unit"},
    };
    for (const auto& [path, unit] : panels) {
        SCOPED_TRACE(path);
        // One full-screen ad can show at a time, so the rewarded one is closed first. The 30
        // frames then make sure the interstitial's load has been answered.
        if (std::string(path) == "InterstitialAdScreen") {
            press(*panel("RewardedAdScreen/CloseButton"));
            frames(30);
            interstitial->show();
        }
        ASSERT_NE(panel(path), nullptr);
        const std::vector<std::string> texts = textsBelow(*panel(path));
        EXPECT_NE(std::find(texts.begin(), texts.end(), "TEST AD"), texts.end());
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find(unit), std::string::npos) << text;
            // Besides the full identifier, the word its name contains must not appear, so a
            // shortened identifier would be caught too.
            EXPECT_EQ(text.find("unit"), std::string::npos) << text;
        }
    }
}

TEST_F(AdNetworkTest, TheGamesSoundIsHeldWhileAFullScreenAdShowsAndGoesOnAfter) {
    AudioSystem& audio = *engine.runtime.system<AudioSystem>();
    struct Ending {
        const char* what;
        std::function<void(AdNetworkTest&)> end;
    };
    // Three ways for an ad to leave the screen. The 91 frames go past its 90, and destroying it
    // raises no closing event, so the sound must be released without relying on that event.
    const Ending endings[] = {
        {"watched to the end", [](AdNetworkTest& test) { test.frames(91); }},
        {"closed early",
         [](AdNetworkTest& test) { test.press(*test.panel("RewardedAdScreen/CloseButton")); }},
        {"destroyed", [](AdNetworkTest& test) { test.network().showingAd()->destroy(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        auto ad = loadedRewarded();
        ad->show();
        frames(1);
        EXPECT_TRUE(audio.isPaused());
        EXPECT_TRUE(audio.isHeld(SoundHold::advert));
        // The window coming back does not let the sound play over the ad.
        audio.setPaused(true);
        // The pause requested by the application and the hold by the advert are kept apart. Ending
        // the pause leaves the hold in place, so the sound stays silent.
        audio.setPaused(false);
        EXPECT_TRUE(audio.isPaused());
        ending.end(*this);
        EXPECT_EQ(network().showingAd(), nullptr);
        // This is also the starting point of the next pass, which would mean little if the sound
        // were still held.
        EXPECT_FALSE(audio.isPaused());
    }
}

TEST_F(AdNetworkTest, ABannerHiddenBeforeItLoadsStaysOffTheScreen) {
    auto banner = network().createBannerView("banner-unit", AdSize::banner(), AdPosition::top);
    // The wish to stay hidden is given before there is anything to show and has to survive the
    // load. The ad still ends up loaded, and show() brings it up without another request.
    banner->hide();
    banner->loadAd({});
    frames(30);
    EXPECT_EQ(banner->state(), Ad::State::loaded);
    EXPECT_FALSE(banner->isVisible());
    banner->show();
    const Rect strip = *screenRectOf(*panel("BannerAdScreen/Strip"));
    EXPECT_FLOAT_EQ(strip.y + strip.height, 1920) << "a top banner sits at the top edge";
}

TEST_F(AdNetworkTest, ADestroyedAdRaisesNothingMore) {
    auto banner = network().createBannerView("banner-unit", AdSize::banner(), AdPosition::bottom);
    banner->loadAd({});
    frames(30);
    auto shown = loadedRewarded();
    shown->show();
    // The third ad is destroyed while its load is outstanding, so the test covers a visible
    // banner, a showing ad and a pending load together.
    auto pending = network().createBannerView("banner-unit", AdSize::banner(), AdPosition::bottom);
    pending->loadAd({});
    banner->destroy();
    pending->destroy();
    shown->destroy();
    // Destroying an ad twice must do nothing the second time.
    shown->destroy();
    // Long enough for both the pending load of 30 frames and the rewarded ad of 90 to run out, had
    // they still been active.
    frames(120);
    // There is no opening for the rewarded ad either: it was destroyed before another frame ran,
    // and the event had not been raised by then.
    EXPECT_EQ(raised(), (std::vector<std::string>{"banner loaded", "rewarded loaded"}));
    EXPECT_EQ(network().showingAd(), nullptr);
    EXPECT_EQ(network().pendingLoadCount(), 0u);
    EXPECT_EQ(panel("BannerAdScreen"), nullptr);
    EXPECT_EQ(panel("RewardedAdScreen"), nullptr);
    banner->loadAd({});
    EXPECT_EQ(network().pendingLoadCount(), 0u) << "a destroyed ad cannot be loaded again";
}

TEST_F(AdNetworkTest, AnAdTheGameDroppedStillRaisesItsEvents) {
    auto ad = loadedRewarded();
    std::vector<std::string> order;
    ad->onUserEarnedReward.subscribe([&](const AdReward&) { order.push_back("earned"); });
    ad->onAdClosed.subscribe([&] { order.push_back("closed"); });
    ad->show();
    // The test gives up its own reference while the ad is on screen. The network has to keep the
    // ad alive until it has closed, or the player would lose the reward.
    ad.reset();
    frames(91);
    EXPECT_EQ(order, (std::vector<std::string>{"earned", "closed"}));
}

TEST_F(AdNetworkTest, InitialisationCompletesOnceAfterItsDelay) {
    int completions = 0;
    network().initialize([&](const AdInitializationStatus& status) {
        EXPECT_TRUE(status.ready);
        ++completions;
    });
    auto early = network().createInterstitial("unit");
    early->loadAd({});
    // 14 of the 15 frames that make up the half second; the next one completes the initialisation.
    frames(14);
    EXPECT_FALSE(network().isInitialized());
    frames(1);
    EXPECT_TRUE(network().isInitialized());
    EXPECT_EQ(completions, 1);
    // Together with the 15 before this makes 30 frames, so the early load's delay ran from its
    // request and not from the end of the initialisation.
    frames(15);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(early->isLoaded()) << "a load made before the network was ready is served";
}

// The game is stopped only when both conditions hold, the device is iOS and the option is set. The
// other two cases break one condition each and keep the time scale at 1.
TEST(AdNetworkPause, OnIosTheGameStandsStillWhileAFullScreenAdIsUp) {
    struct Case {
        DevicePlatform device;
        bool option;
        float scaleWhileShowing;
    };
    for (const Case& test :
         {Case{DevicePlatform::iOS, true, 0}, Case{DevicePlatform::iOS, false, 1},
          Case{DevicePlatform::android, true, 1}}) {
        // Twice the device's number plus the option gives each pair of the two a number of its own
        // in a failure message.
        SCOPED_TRACE(static_cast<int>(test.device) * 2 + test.option);
        LocalAds fresh;
        fresh.setSettings([&](AdNetworkSettings& settings) { settings.device = test.device; });
        fresh.network().setIosAppPauseOnBackground(test.option);
        auto ad = fresh.loadedRewarded();
        ad->show();
        // Checked without running a frame: the time scale has to change inside show() and come
        // back inside closeShowingAd().
        EXPECT_EQ(fresh.engine.runtime.timeScale(), test.scaleWhileShowing);
        fresh.network().closeShowingAd();
        EXPECT_EQ(fresh.engine.runtime.timeScale(), 1);
    }
}

// The outcomes of uncertain loads for a seed, and the generator's next draw afterwards.
std::vector<bool> uncertainLoads(std::uint64_t seed, float fillRate, std::uint32_t* nextDraw) {
    LocalAds test(seed);
    test.setSettings([&](AdNetworkSettings& settings) { settings.fillRate = fillRate; });
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    // With 24 loads at a rate of one half, a seed whose loads all end the same way is very
    // unlikely, so both outcomes can be expected.
    for (int index = 0; index < 24; ++index) {
        ads.push_back(test.network().createInterstitial("unit"));
        ads.back()->loadAd({});
    }
    test.frames(30);
    std::vector<bool> result;
    for (const auto& ad : ads) {
        result.push_back(ad->isLoaded());
    }
    *nextDraw = test.engine.runtime.random().nextUint();
    return result;
}

TEST(AdNetworkDeterminism, TheSameSeedGivesTheSameAnswersAndCertainRatesDrawNothing) {
    std::uint32_t drawA = 0;
    std::uint32_t drawB = 0;
    const std::vector<bool> first = uncertainLoads(11, 0.5f, &drawA);
    EXPECT_EQ(uncertainLoads(11, 0.5f, &drawB), first);
    // Equal next draws show that both runs left the generator at the same point, not just that
    // their answers matched.
    EXPECT_EQ(drawA, drawB);
    // Both outcomes have to occur, or a rate treated as certain would pass the comparison above as
    // well.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);

    std::uint32_t untouched = 0;
    const std::vector<bool> certain = uncertainLoads(11, 1, &untouched);
    EXPECT_EQ(std::count(certain.begin(), certain.end(), true), 24);
    // A new generator with the same seed gives this value as its first draw, so the 24 certain
    // loads took nothing from the sequence.
    EXPECT_EQ(untouched, Random(11).nextUint()) << "the game's random sequence is left alone";
}

}  // namespace
}  // namespace wakeline::testing
