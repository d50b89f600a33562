#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/widget_input.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/flow/game_handler.h"
#include "platform/ad_network.h"

namespace wakeline::testing {
namespace {

// What happened to the rewarded ads the player asked for.
struct AdTally {
    int pressed = 0;      // presses of the claim button
    int watched = 0;      // shown to their end: the reward was earned
    int closedEarly = 0;  // closed with the close button before the end
    int neverShown = 0;   // a press with no ad ready (not filled, failed, expired)
    int paidCoins = 0;    // coins the payouts credited
    std::vector<std::string> faults;
};

// The player on the result panel: waits for the ride's last coins to land, then presses the
// claim button (DOUBLE3X) until an ad pays or a few tries are spent, watching every other ad to
// its end and closing the rest at once, and dismissing the "wait for response" overlay. Only
// then does the autoplay go on and press continue. Every press goes through the real input.
class RewardedAdPlayer final : public FrameDriver {
  public:
    RewardedAdPlayer(const EngineContext& context, int levels)
        : input_(context), autoplay_(context, Autoplay::Mode::ride, levels) {}

    bool isFinished() const override { return autoplay_.isFinished() && input_.idle(); }
    const Autoplay& autoplay() const { return autoplay_; }
    const AdTally& tally() const { return tally_; }

    void beforeFrame(Runtime& runtime) override {
        Input& input = *runtime.system<Input>();
        input_.flush(runtime, input);
        if (!input_.idle() || input.pendingCount() > 0) {
            return;
        }
        GameHandler* game = GameHandler::Instance.get();
        if (game != scene_.get()) {
            scene_ = Handle<GameHandler>(game);
            framesOnResult_ = 0;
            tries_ = 0;
            resultsBefore_ = autoplay_.results().size();
        }
        if (takeAd(runtime) || (game != nullptr && onResult(*game, runtime))) {
            return;
        }
        autoplay_.beforeFrame(runtime);
    }

  private:
    static constexpr int landingFrames = 90;  // the ride's coins in flight land meanwhile
    static constexpr int framesBetweenTries = 45;
    static constexpr int triesPerResult = 4;

    AdNetwork& network(const Runtime& runtime) const { return *runtime.service<AdNetwork>(); }

    // A full-screen ad on the screen: watched or closed. True while it holds the frame.
    bool takeAd(Runtime& runtime) {
        Ad* showing = network(runtime).showingAd();
        if (showing == nullptr) {
            showingAd_ = nullptr;
            return false;
        }
        if (showing != showingAd_) {
            showingAd_ = showing;
            const bool isRewarded = showing->format() == AdFormat::rewarded;
            closesEarly_ = isRewarded && (++rewardedShown_ % 2 == 0);
            if (isRewarded && !closesEarly_) {
                ++tally_.watched;
            }
            if (closesEarly_) {
                ++tally_.closedEarly;
                coinsWhenClosed_ = savedCoins(runtime);
                click("#AdScreen.Close", runtime);
            }
        }
        return true;
    }

    bool onResult(GameHandler& game, Runtime& runtime) {
        if (game.Doubled) {
            // The reward was earned in the frame before and pays out from this one.
            if (game.ADDStack != 2 * game.LiveCount) {
                tally_.faults.push_back("multiplier " + std::to_string(game.ADDStack) +
                                        " for a ride count of " + std::to_string(game.LiveCount));
            }
            payoutStart_ = savedCoins(runtime);
            payout_ = game.ADDStack;
        }
        // The autoplay first lifts its finger from the ride control and takes the level's result.
        if (!(game.LevelCompleted || game.GameOver) || !game.LevelCompletedPanel ||
            !game.LevelCompletedPanel->activeInHierarchy() ||
            autoplay_.results().size() <= resultsBefore_) {
            return false;
        }
        if (game.StackAdded != game.ADDStack || game.Doubled || game.Bonus) {
            return true;  // a payout is under way; continuing now would cut it short
        }
        if (payout_ >= 0) {
            // Its images credit as they start: one more frame for the last of them.
            if (++framesSincePayout_ < 3) {
                return true;
            }
            const int paid = savedCoins(runtime) - payoutStart_;
            tally_.paidCoins += paid;
            if (paid != payout_) {
                tally_.faults.push_back("a payout of " + std::to_string(payout_) + " credited " +
                                        std::to_string(paid));
            }
            payout_ = -1;
            framesSincePayout_ = 0;
        }
        if (coinsWhenClosed_ >= 0 && savedCoins(runtime) != coinsWhenClosed_) {
            tally_.faults.push_back("an ad closed early paid " +
                                    std::to_string(savedCoins(runtime) - coinsWhenClosed_));
        }
        if (++framesOnResult_ < landingFrames) {
            return true;
        }
        coinsWhenClosed_ = -1;
        ADManager* manager = ADManager::Instance.get();
        GameObject* overlay = manager ? manager->ADLoading.get() : nullptr;
        if (overlay != nullptr && overlay->activeInHierarchy()) {
            click("#PanelCloser.Close", runtime);
            return true;
        }
        const bool canClaim = game.ClaimButton && game.ClaimButton->activeInHierarchy();
        if (canClaim && tries_ < triesPerResult &&
            framesOnResult_ >= landingFrames + tries_ * framesBetweenTries) {
            ++tries_;
            ++tally_.pressed;
            const int shownBefore = rewardedShown_;
            click("#ADHandler.DOUBLE3X", runtime);
            pressesAwaitingAnAd_.push_back(shownBefore);
            return true;
        }
        if (canClaim && tries_ < triesPerResult) {
            return true;  // the next try is due soon
        }
        countPressesWithoutAnAd();
        return false;
    }

    // A press that no showing followed before the next press (or the end of the result).
    void countPressesWithoutAnAd() {
        for (std::size_t index = 0; index < pressesAwaitingAnAd_.size(); ++index) {
            const int shownThen = pressesAwaitingAnAd_[index];
            const int shownNext = index + 1 < pressesAwaitingAnAd_.size()
                                      ? pressesAwaitingAnAd_[index + 1]
                                      : rewardedShown_;
            tally_.neverShown += shownNext == shownThen ? 1 : 0;
        }
        pressesAwaitingAnAd_.clear();
    }

    int savedCoins(const Runtime& runtime) const {
        return runtime.service<ProgressStore>()->getInt("TotalCoins");
    }

    void click(const std::string& target, Runtime& runtime) {
        ScriptAction action;
        action.verb = ScriptVerb::click;
        action.target = target;
        if (std::string problem = input_.perform(action, runtime); !problem.empty()) {
            tally_.faults.push_back(target + ": " + problem);
        }
    }

    WidgetInput input_;
    Autoplay autoplay_;
    AdTally tally_;
    Handle<GameHandler> scene_;
    const Ad* showingAd_ = nullptr;
    bool closesEarly_ = false;
    int rewardedShown_ = 0;
    int framesOnResult_ = 0;
    int tries_ = 0;
    std::size_t resultsBefore_ = 0;
    int payout_ = -1;
    int payoutStart_ = 0;
    int framesSincePayout_ = 0;
    int coinsWhenClosed_ = -1;
    std::vector<int> pressesAwaitingAnAd_;
};

// Nine levels of the real game against a network that fills half its loads, fails a fifth on
// the way and finds a third of its ads expired when shown. Every ad watched to its end pays
// exactly twice the ride's coins; an ad closed early, or one that never showed, pays nothing.
TEST(FlakyAdNetworkTest, NineLevelsPayExactlyForTheAdsWatchedToTheEnd) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("wakeline-flaky-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    SessionSettings settings;
    settings.contentRoot = findContentRoot();
    settings.saveFile = folder / "progress.txt";
    settings.seed = 12;  // one whose nine levels meet every case of the network
    settings.registerMore = [](EngineContext& context) {
        AdNetwork& network = *context.runtime.service<AdNetwork>();
        AdNetworkSettings ads = network.settings();
        ads.device = DevicePlatform::android;
        ads.fillRate = 0.5f;
        ads.networkErrorRate = 0.2f;
        ads.expiryRate = 0.3f;
        ads.loadDelaySeconds = 0.5;
        ads.rewardedSeconds = 1;
        ads.interstitialSeconds = 1;
        network.setSettings(ads);
    };
    {
        GameSession session(settings);
        auto player = std::make_unique<RewardedAdPlayer>(session.context(), 9);
        RewardedAdPlayer& driver = *player;
        session.addDriver(std::move(player));
        const long limit = 30L * 60 * 30;  // half an hour of game time
        ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, limit));
        ASSERT_EQ(driver.autoplay().problem(), "");
        ASSERT_EQ(driver.autoplay().results().size(), 9u);

        const AdTally& tally = driver.tally();
        for (const std::string& fault : tally.faults) {
            ADD_FAILURE() << fault;
        }
        // The flaky network met every case at least once.
        EXPECT_GT(tally.watched, 0);
        EXPECT_GT(tally.closedEarly, 0);
        EXPECT_GT(tally.neverShown, 0);
        EXPECT_GT(tally.paidCoins, 0);
        RecordProperty("pressed", tally.pressed);
        RecordProperty("watched", tally.watched);
        RecordProperty("closedEarly", tally.closedEarly);
        RecordProperty("neverShown", tally.neverShown);
        RecordProperty("paidCoins", tally.paidCoins);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wakeline::testing
