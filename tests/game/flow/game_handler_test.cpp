/*
 * Drives the game-flow handler through whole attempts in a small hand-built scene: creation, play,
 * coins, win or failure, payout, and the continue step that moves the saved level on. The fixture
 * builds panels, texts, eight level objects and a ride rig, and create() then wires them to a
 * handler and wakes it. Saved values are written to the store before create(), because the handler
 * takes its level, label and balance from there as it wakes. After that the tests call the
 * handler's button methods or set its fields, step frames, and check the scene objects, the store
 * and the analytics events. Delays are checked as frame counts at 30 frames per second.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_handler.h"
#include "game/flow/ride_coins_label.h"
#include "game/flow/ski_controller.h"
#include "game/progress/reward_handler.h"
#include "game/rider/animation_handler.h"
#include "game/rider/ramp.h"
#include "platform/chase_camera.h"
#include "tests/game/flow/flow_fixture.h"

namespace wakeline::testing {
namespace {

// A game scene in miniature: a GameHandler with every panel, text and template it uses, and a
// ride rig whose camera anchor the chase camera should receive.
class GameHandlerTest : public FlowFixture {
  protected:
    // Members are initialised in the order they are declared, and later ones take a parent's
    // transform, so a parent must stay above its children here.
    GameObject& canvas = object("Canvas");
    GameObject& mainPanel = object("MainPanel", &canvas.transform());
    GameObject& handTutorials = dormant("HandTutorials", &canvas.transform());
    GameObject& controlPanel = dormant("ControlPanel", &canvas.transform());
    GameObject& loadingPanel = dormant("LoadingPanel", &canvas.transform());
    GameObject& resultPanel = dormant("LevelCompletedPanel", &canvas.transform());
    GameObject& levelPass = dormant("LevelPass", &resultPanel.transform());
    GameObject& levelFail = dormant("LevelFail", &resultPanel.transform());
    GameObject& stateButton = dormant("M_StateButton", &resultPanel.transform());
    // Active itself but under the result panel, which starts dormant. Tests therefore check
    // activeSelf(), which ignores the parents' state.
    GameObject& claimButton = object("ClaimButton", &resultPanel.transform());
    GameObject& diamondPlace = object("DiamondPlace", &canvas.transform());
    Text& coinText = textObject("Count", &diamondPlace.transform());
    Text& levelText = textObject("LevelCountText", &canvas.transform());
    Text& liveText = textObject("LiveCountText", &canvas.transform());
    GameObject& winMusic = dormant("WinMusic");
    GameObject& failedMusic = dormant("FailedMusic");
    GameObject& rain = dormant("RainParticle");
    // Holds the coin and confetti templates outside the canvas and the rig, so counting the
    // children of either finds just the copies made during a test.
    GameObject& templates = dormant("Templates");
    GameObject& coinTemplate = object("CoinImage", &templates.transform());
    GameObject& confetti = object("Confetti", &templates.transform());
    GameObject& camera = object("Main Camera");
    ChaseCamera& chase = camera.addComponent<ChaseCamera>();
    GameObject& rigObject = dormant("Rig");
    GameObject& anchor = object("CameraParent", &rigObject.transform());
    std::vector<GameObject*> levels;
    GameHandler* handler = nullptr;

    // The rig is still dormant here, so its controller has CameraParent set before create() wakes
    // it. The claim button gets a position away from the origin, so that payout images left at a
    // default place would not match it.
    GameHandlerTest() {
        canvas.addComponent<Canvas>();
        diamondPlace.addComponent<Image>();
        coinTemplate.addComponent<Image>();
        auto& claimRect = claimButton.addComponent<RectTransform>();
        claimRect.anchoredPosition = {40, -300};
        rigObject.addComponent<SkiController>().CameraParent = &anchor.transform();
        // Eight layouts, indexes 0 to 7. The tests of clamping and of the level cycle rely on 7
        // being the last one.
        for (int index = 0; index < 8; ++index) {
            levels.push_back(&object("Level" + std::to_string(index)));
        }
    }

    // Wakes the handler (its "when created" step) and the rig, as the scene load would.
    GameHandler& create() {
        // The host stays dormant while the references are filled in. Activating it runs the
        // handler's creation step, which already needs the levels and texts, so new references
        // belong above setActive(true).
        GameObject& host = dormant("GameHandler");
        GameHandler& made = host.addComponent<GameHandler>();
        made.Camera = &chase;
        made.LevelCountText = &levelText;
        made.LiveCountText = &liveText;
        for (GameObject* level : levels) {
            // The position in this list is the level index, so the order of the objects must be
            // kept.
            made.Levels.push_back(level);
        }
        made.RainParticle = &rain;
        made.WinMusic = &winMusic;
        made.FailedMusic = &failedMusic;
        made.HandTutorials = &handTutorials;
        made.ControlPanel = &controlPanel;
        made.LoadingPanel = &loadingPanel;
        made.MainPanel = &mainPanel;
        made.LevelCompletedPanel = &resultPanel;
        made.M_StateButton = &stateButton;
        made.LevelFail = &levelFail;
        made.LevelPass = &levelPass;
        made.DiamondPlace = diamondPlace.getComponent<Image>();
        made.ClaimButton = &claimButton;
        made.UIImage = coinTemplate.getComponent<Image>();
        made.Particles = {&confetti};
        host.setActive(true);
        rigObject.setActive(true);
        // A plain pointer that owns nothing. It dangles once the handler's object is destroyed, so
        // the tests that create one handler per case work with the returned reference and call
        // create() again for the next case.
        handler = &made;
        return made;
    }
    // Reads the store rather than the handler's fields, which can differ: a stored level of 12 is
    // played as 7 while the store keeps 12.
    int saved(std::string_view key) const { return store->getInt(key); }
    // Looks at direct children of the canvas and matches by name, so it relies on the copies
    // keeping the template's name. The template itself sits under Templates and is not counted.
    int coinImagesOnCanvas() const {
        int count = 0;
        for (Transform* child : canvas.transform().children()) {
            count += child->gameObject().name() == "CoinImage" ? 1 : 0;
        }
        return count;
    }
    // Runs frames until the flag holds; the number of frames it took.
    template <class Predicate>
    long framesUntil(Predicate predicate, long limit = 400) {
        // The default limit of 400 frames is about 13 s of game time, well beyond the longest
        // delay measured here (2.5 s, or 75 frames).
        return stepsUntil([&] { runFrames(1); }, predicate, limit);
    }
};

// Two digits are a minimum width, not a limit: 7 gains a zero, while 123 keeps all three digits.
TEST(FormatTwoDigits, ZeroFillsToTwoDigits) {
    struct Case {
        int value;
        const char* text;
    };
    for (const Case& test : {Case{0, "00"}, Case{7, "07"}, Case{10, "10"}, Case{123, "123"}}) {
        EXPECT_EQ(formatTwoDigits(test.value), test.text);
    }
}

TEST_F(GameHandlerTest, AFreshStorePlaysTheTutorialLevelAndCountsTheStartBeforeTheFirstFrame) {
    create();
    EXPECT_EQ(GameHandler::Instance.get(), handler);
    EXPECT_EQ(runtime().targetFrameRate(), 30);
    EXPECT_EQ(levelText.text, "LEVEL 01");
    EXPECT_EQ(coinText.text, "00");
    for (std::size_t index = 0; index < levels.size(); ++index) {
        EXPECT_EQ(levels[index]->activeSelf(), index == 0) << index;
    }
    // Muted after creation, so the volume of 1 found below must have been set during the first
    // frame.
    runtime().setMasterVolume(0);
    runFrames(1);
    EXPECT_EQ(handler->GameCounter, 1);
    EXPECT_EQ(saved("GameCounter"), 1);
    EXPECT_EQ(runtime().masterVolume(), 1);
    ASSERT_EQ(analytics().events().size(), 1u);
    EXPECT_EQ(analytics().events()[0].kind, AnalyticsEventKind::levelStarted);
    EXPECT_EQ(analytics().events()[0].level, 1);
    EXPECT_EQ(analytics().events()[0].score, 0);
    // Checked after a frame has run: by then the handler has found the rig, and the chase camera
    // follows the rig's anchor rather than the rig itself.
    EXPECT_EQ(handler->GetPlayer.get(), rigObject.getComponent<SkiController>());
    EXPECT_EQ(chase.target.get(), &anchor.transform());
}

// Every ramp asks the level for the rider on the rig each frame, through one kept look-up: each
// must see the rider the rig carries now, as it is rebuilt, hidden or left.
TEST_F(GameHandlerTest, EveryRampTargetsTheRiderTheRigCarriesNow) {
    // Both ramps exist before the handler does, so the first check covers a ramp that has no level
    // to ask. Two are used because the look-up is shared, and an answer kept for one must be right
    // for the other too.
    Ramp& first = object("Ramp1").addComponent<Ramp>();
    Ramp& second = object("Ramp2").addComponent<Ramp>();
    // The frame comes first because the ramps refresh their target as frames run; a check straight
    // after a change would see the old rider.
    auto expectTargets = [&](const AnimationHandler* rider, const char* when) {
        runFrames(1);
        EXPECT_EQ(first.Targetplayer.get(), rider) << when;
        EXPECT_EQ(second.Targetplayer.get(), rider) << when;
    };
    expectTargets(nullptr, "no level");
    create();
    expectTargets(nullptr, "a rig without a rider");
    // The rider sits two levels below the rig, so the search has to go deeper than direct
    // children. Hiding the seat also hides the rider without touching the rider's own active flag.
    GameObject& seat = object("Seat", &rigObject.transform());
    AnimationHandler& rider = object("Rider", &seat.transform()).addComponent<AnimationHandler>();
    expectTargets(&rider, "a rider below the rig");
    seat.setActive(false);
    expectTargets(nullptr, "the rider hidden");
    // Added after the seat, so it comes second in the rig's order. Once the seat is shown again
    // the earlier rider must win, even though the spare is the newer one.
    AnimationHandler& spare =
        object("Spare", &rigObject.transform()).addComponent<AnimationHandler>();
    seat.setActive(true);
    expectTargets(&rider, "the first in the rig's order");
    runtime().destroyImmediate(seat);
    expectTargets(&spare, "the first rider gone");
    // The rig and the spare rider are both still there. Emptying the handler's link is enough to
    // leave the ramps without a target.
    handler->GetPlayer.reset();
    expectTargets(nullptr, "the rig left");
}

TEST_F(GameHandlerTest, TheStoredLevelChoosesTheLayoutAndTheLabel) {
    struct Case {
        int storedLevel;
        int replays;
        int playedLevel;
        const char* label;
    };
    // The label shows LevelNo + 1, where LevelNo is the played index plus 6 per replay. Index 2
    // with 1 replay gives 2 + 6 = 8, shown as 09; index 7 with 4 replays gives 7 + 24 = 31, shown
    // as 32. The step is 6 because a new cycle restarts at index 2 and so replays indexes 2 to 7.
    // That makes the number after 08 (index 7, no replay) 09. A stored 12 is past the end and
    // plays index 7.
    for (const Case& test : {Case{3, 0, 3, "LEVEL 04"}, Case{2, 1, 2, "LEVEL 09"},
                             Case{7, 4, 7, "LEVEL 32"}, Case{12, 0, 7, "LEVEL 08"}}) {
        SCOPED_TRACE(test.storedLevel);
        store->setInt("LevelCount", test.storedLevel);
        store->setInt("ReplayCount", test.replays);
        store->setInt("TotalCoins", 5);
        GameHandler& made = create();
        EXPECT_EQ(made.LevelCount, test.playedLevel);
        EXPECT_EQ(made.LevelNo, test.playedLevel + 6 * test.replays);
        EXPECT_EQ(levelText.text, test.label);
        EXPECT_EQ(coinText.text, "05");
        EXPECT_TRUE(levels[static_cast<std::size_t>(test.playedLevel)]->activeSelf());
        EXPECT_EQ(saved("LevelCount"), test.storedLevel) << "the store keeps its value";
        // Removes this case's handler before the next round creates another, so that two never
        // compete for the shared Instance.
        runtime().destroyImmediate(made.gameObject());
    }
}

}  // namespace
}  // namespace wakeline::testing

namespace wakeline::testing {
namespace {

TEST_F(GameHandlerTest, PlayOnTheTutorialLevelHoldsTheGameUntilTheHandIsPressed) {
    create();
    runFrames(1);
    handler->Started();
    EXPECT_TRUE(handTutorials.activeSelf());
    EXPECT_FALSE(mainPanel.activeSelf());
    EXPECT_FALSE(controlPanel.activeSelf());
    EXPECT_EQ(runtime().timeScale(), 0);
    // Sixty frames would be 2 s at normal speed, far more than the 0.75 s engine delay. With the
    // time scale at 0 no game time passes, so the delay must not run out.
    runFrames(60);
    EXPECT_FALSE(handler->StartGame) << "the engine start waits for the hand";
    handler->StartMove();
    EXPECT_FALSE(handTutorials.activeSelf());
    EXPECT_TRUE(controlPanel.activeSelf());
    EXPECT_EQ(runtime().timeScale(), 1);
    // 0.75 s of game time at 30 frames per second.
    EXPECT_EQ(framesUntil([&] { return handler->StartGame; }), 23);
}

TEST_F(GameHandlerTest, PlayOnOtherLevelsStartsTheEngineAtOnce) {
    store->setInt("LevelCount", 1);
    create();
    runFrames(1);
    handler->Started();
    EXPECT_FALSE(mainPanel.activeSelf());
    EXPECT_TRUE(controlPanel.activeSelf());
    EXPECT_FALSE(handTutorials.activeSelf());
    EXPECT_EQ(runtime().timeScale(), 1);
    // The same wait as after the hand: 0.75 s × 30 = 22.5 frames, so the flag is first seen after
    // frame 23.
    EXPECT_EQ(framesUntil([&] { return handler->StartGame; }), 23);
}

TEST_F(GameHandlerTest, StartingTheEngineAsksForTheSkinsNotOwned) {
    struct Case {
        int level;
        bool throughTheHand;
    };
    // Level 2 starts the engine inside Started(), so the skins are asked for at once. Level 0
    // waits for StartMove(), which is why the list must still be empty after Started() in that
    // case.
    for (const Case& test : {Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(test.level);
        store->setInt("LevelCount", test.level);
        store->setInt("CharacterSkin1", 1);
        GameObject& rewardObject = dormant("RewardHandler");
        auto& rewards = rewardObject.addComponent<RewardHandler>();
        // Three sprites mean skin ids 0 to 2. Skin 0 is owned from the start and skin 1 is marked
        // owned in the store, which leaves 2 as the one to offer.
        rewards.SkinSprites.resize(3);
        rewardObject.setActive(true);
        GameHandler& made = create();
        runFrames(1);
        made.Started();
        EXPECT_EQ(rewards.SkinID.empty(), test.throughTheHand) << "not before the hand";
        if (test.throughTheHand) {
            made.StartMove();
        }
        EXPECT_EQ(rewards.SkinID, (std::vector<int>{2})) << "skin 0 is owned from the start";
        runtime().destroyImmediate(made.gameObject());
        runtime().destroyImmediate(rewardObject);
    }
}

TEST_F(GameHandlerTest, CompletingShowsTheWinAndAdvancesTheSavedLevelOnce) {
    store->setInt("LevelCount", 3);
    create();
    runFrames(1);
    controlPanel.setActive(true);
    store->setInt("LevelCount", 5);  // read afresh from the store, not from the field
    handler->LevelComplete();
    EXPECT_TRUE(handler->LevelCompleted);
    EXPECT_TRUE(resultPanel.activeSelf());
    EXPECT_TRUE(levelPass.activeSelf());
    EXPECT_FALSE(levelFail.activeSelf());
    EXPECT_FALSE(controlPanel.activeSelf());
    EXPECT_TRUE(winMusic.activeSelf());
    // 5 + 1 from the store. Advancing from the handler's own field, which was loaded as 3, would
    // have saved 4.
    EXPECT_EQ(saved("LevelCount"), 6);
    handler->LevelComplete();
    EXPECT_EQ(saved("LevelCount"), 6) << "a second report does not advance again";
    // The start of the level left one event and the two reports add two more, so index 2 is the
    // last. Its level is 1 although the level index was 3, so this value does not follow the
    // layout.
    ASSERT_EQ(analytics().events().size(), 3u);
    EXPECT_EQ(analytics().events()[2].kind, AnalyticsEventKind::levelComplete);
    EXPECT_EQ(analytics().events()[2].level, 1);
    // The continue button comes 2.5 s of game time after the (latest) result.
    EXPECT_EQ(framesUntil([&] { return stateButton.activeSelf(); }), 75);
}

TEST_F(GameHandlerTest, FailingShowsTheFailureAndItsMusicHalfASecondLater) {
    create();
    runFrames(1);
    // Completing first shows that a later failure replaces the result on screen but does not take
    // back the level already saved, 0 + 1 = 1.
    handler->LevelComplete();
    handler->LevelFailed();
    EXPECT_TRUE(handler->GameOver);
    EXPECT_TRUE(levelFail.activeSelf());
    EXPECT_EQ(saved("LevelCount"), 1) << "the completion before stays saved";
    EXPECT_EQ(analytics().events().back().kind, AnalyticsEventKind::levelFailed);
    EXPECT_FALSE(failedMusic.activeSelf());
    EXPECT_EQ(framesUntil([&] { return failedMusic.activeSelf(); }), 15);
}

TEST_F(GameHandlerTest, ContinueWrapsTheCycleOnlyAfterCompletingIndexSeven) {
    struct Case {
        int level;
        bool completed;
        bool failed;
        int savedLevel;  // "LevelCount" after Action
        int replays;     // "ReplayCount" after Action
    };
    // In the first case completing index 7 saves 8, and Action() then turns that into index 2 and
    // one replay. Failing index 7 keeps the player on it, completing 6 simply leads to 7, and
    // Action() without any result changes nothing.
    for (const Case& test : {Case{7, true, false, 2, 1}, Case{7, false, true, 7, 0},
                             Case{6, true, false, 7, 0}, Case{0, false, false, 0, 0}}) {
        SCOPED_TRACE(test.level);
        store->setInt("LevelCount", test.level);
        store->setInt("ReplayCount", 0);
        GameHandler& made = create();
        runFrames(1);
        // The panel is shared by all the cases and the previous Action() left it showing, so it is
        // hidden again to make the check below count for this case.
        loadingPanel.setActive(false);
        if (test.completed) {
            made.LevelComplete();
        }
        if (test.failed) {
            made.LevelFailed();
        }
        made.Action();
        EXPECT_EQ(saved("LevelCount"), test.savedLevel);
        EXPECT_EQ(saved("ReplayCount"), test.replays);
        EXPECT_EQ(made.ReplayCount, test.replays);
        EXPECT_TRUE(loadingPanel.activeSelf());
        runtime().destroyImmediate(made.gameObject());
    }
}

// Saved counters at the top of the int range stay there: one more coin, start, completion or
// wrap must not wrap the value round to a negative one.
TEST_F(GameHandlerTest, SavedCountersStopAtTheLargestValue) {
    constexpr int largest = std::numeric_limits<int>::max();
    store->setInt("TotalCoins", largest);
    store->setInt("GameCounter", largest);
    store->setInt("LevelCount", largest);
    store->setInt("ReplayCount", largest);
    create();
    EXPECT_EQ(handler->LevelCount, 7) << "past the last layout plays the last";
    // 7 + 6 × the largest replay count does not fit in an int, so the number stops at the largest
    // value. The label's + 1 must stop there as well.
    EXPECT_EQ(handler->LevelNo, largest);
    EXPECT_EQ(levelText.text, "LEVEL " + std::to_string(largest));
    runFrames(1);
    EXPECT_EQ(saved("GameCounter"), largest);
    // With the ride running, UpdateScore() counts into the ride as well as the balance; the
    // balance must stay where it is.
    handler->StartGame = true;
    handler->UpdateScore();
    EXPECT_EQ(saved("TotalCoins"), largest);
    EXPECT_EQ(coinText.text, std::to_string(largest));
    handler->LevelComplete();
    EXPECT_EQ(saved("LevelCount"), largest);
    handler->Action();
    // The wrap depends on the index played, 7, so it still returns to 2 although the stored level
    // could not go any higher. The replay count has no room left and stays.
    EXPECT_EQ(saved("LevelCount"), 2);
    EXPECT_EQ(saved("ReplayCount"), largest);
    EXPECT_EQ(GameHandler::levelNumber(7, largest), largest);
    // The lower end is held too: 0 + 6 × -largest is far below the int range and stops at its
    // smallest value.
    EXPECT_EQ(GameHandler::levelNumber(0, -largest), std::numeric_limits<int>::min());
}

// A level index below 0 in the saved file (damage, a hand edit) plays the first level and says
// so; completing it moves on to index 1 as from 0, instead of leaving no level active forever.
TEST_F(GameHandlerTest, NegativeSavedLevelIndexPlaysTheFirstLevelAndIsReported) {
    store->setInt("LevelCount", -1);
    ::testing::internal::CaptureStderr();
    // The bad value is reported while the handler is being created, so the capture of stderr has
    // to be opened before this call and closed after it.
    create();
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(handler->LevelCount, 0);
    EXPECT_EQ(levelText.text, "LEVEL 01");
    EXPECT_TRUE(levels[0]->activeSelf());
    const std::vector<std::string> problems = store->problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"LevelCount\" holds -1"), std::string::npos) << problems[0];
    EXPECT_NE(printed.find("read as 0"), std::string::npos) << printed;
    runFrames(1);
    handler->StartMove();
    handler->LevelComplete();
    // Counted from the corrected 0, not from the stored -1. From -1 the result would be 0, and the
    // player would get the first level again.
    EXPECT_EQ(saved("LevelCount"), 1);
}

TEST_F(GameHandlerTest, CoinsCountIntoTheRideOnlyOnceTheRideRuns) {
    create();
    runFrames(1);
    // The ride is not running yet: the coin reaches the saved balance but not the ride's count.
    // StartGame is what separates the two.
    handler->UpdateScore();
    EXPECT_EQ(saved("TotalCoins"), 1);
    EXPECT_EQ(handler->LiveCount, 0);
    EXPECT_EQ(coinText.text, "01");
    handler->StartGame = true;
    handler->UpdateScore();
    EXPECT_EQ(saved("TotalCoins"), 2);
    EXPECT_EQ(handler->LiveCount, 1);
    EXPECT_EQ(liveText.text, "01");
    // Any writer's change is on screen within a frame.
    store->setInt("TotalCoins", 42);
    runFrames(1);
    EXPECT_EQ(handler->TotalCount, 42);
    EXPECT_EQ(coinText.text, "42");
    // The balance is written back over whatever else wrote into the counter, unchanged or not.
    coinText.text = "??";
    runFrames(1);
    EXPECT_EQ(coinText.text, "42");
    // So is the balance field, from the store, while the store stays unchanged.
    handler->TotalCount = 7;
    runFrames(1);
    EXPECT_EQ(handler->TotalCount, 42);
    EXPECT_EQ(coinText.text, "42");
}

// The result panel's count of the ride's coins: formatted only when the count or the prefix
// changed, written back every frame.
TEST_F(GameHandlerTest, TheRideCoinsLabelFollowsTheRideCountAndItsPrefix) {
    create();
    Text& label = textObject("RideCoins", &canvas.transform());
    RideCoinsLabel& rideCoins = object("RideCoinsLabel").addComponent<RideCoinsLabel>();
    rideCoins.Label = &label;
    struct Step {
        const char* change;
        std::function<void()> apply;
        const char* shown;
    };
    // The steps build on one another: each starts from the count, prefix and text left by the step
    // before. The order of the rows therefore matters, as \"x01\" needs both the coin and the
    // changed prefix.
    const std::vector<Step> steps = {
        {"none", [] {}, "+00"},
        {"a coin in the ride",
         [&] {
             handler->StartGame = true;
             handler->UpdateScore();
         },
         "+01"},
        {"another prefix", [&] { rideCoins.Prefix = "x"; }, "x01"},
        {"another writer", [&] { label.text = "??"; }, "x01"},
        {"three digits", [&] { handler->LiveCount = 123; }, "x123"},
    };
    for (const Step& step : steps) {
        step.apply();
        runFrames(1);
        EXPECT_EQ(label.text, step.shown) << step.change;
    }
}

TEST_F(GameHandlerTest, TheMultiplierPayoutMakesItsImagesAtTheClaimButtonThenHidesIt) {
    create();
    runFrames(1);
    // ADDStack is how many images to make and StackAdded how many have been made. Setting Doubled
    // starts the payout, and the handler clears that flag itself once it has picked it up.
    handler->ADDStack = 3;
    handler->StackAdded = 0;
    handler->Doubled = true;
    runFrames(1);  // first run at once
    EXPECT_FALSE(handler->Doubled);
    EXPECT_EQ(handler->StackAdded, 1);
    ASSERT_EQ(coinImagesOnCanvas(), 1);
    runFrames(10);
    EXPECT_EQ(handler->StackAdded, 3);
    EXPECT_FALSE(claimButton.activeSelf());
    EXPECT_EQ(coinImagesOnCanvas(), 3);
    for (Transform* child : canvas.transform().children()) {
        if (child->gameObject().name() == "CoinImage") {
            // World positions are compared because the images hang from the canvas while the
            // button hangs from the result panel, so their local positions are not comparable.
            EXPECT_NEAR(Vector3::distance(child->position(), claimButton.transform().position()), 0,
                        1e-3);
        }
    }
}

TEST_F(GameHandlerTest, PayoutEdgeCases) {
    create();
    runFrames(1);
    // Nothing collected: the multiplier hides the button at its first run and makes no image.
    handler->ADDStack = 0;
    handler->Doubled = true;
    runFrames(1);
    EXPECT_FALSE(claimButton.activeSelf());
    EXPECT_EQ(coinImagesOnCanvas(), 0);
    // The bonus keeps the button; both payouts at once share the counters and stop together.
    claimButton.setActive(true);
    handler->ADDStack = 4;
    handler->StackAdded = 0;
    handler->Bonus = true;
    handler->Doubled = true;
    // Thirty frames leave time for both payouts to run dry. As they share StackAdded, the total is
    // 4 images, not 4 from each.
    runFrames(30);
    EXPECT_EQ(handler->StackAdded, 4);
    EXPECT_EQ(coinImagesOnCanvas(), 4);
    // Raises the target without setting either flag. A timer still running would see 4 < 6 and add
    // more images, so an unchanged count shows that none is left.
    handler->ADDStack = 6;
    runFrames(10);
    EXPECT_EQ(handler->StackAdded, 4) << "every timer was cancelled";
}

TEST_F(GameHandlerTest, ConfettiBurstsWhileTheWinIsShowing) {
    create();
    runFrames(1);
    handler->LevelFailed();
    runFrames(10);
    // The one child is the camera anchor made by the fixture.
    EXPECT_EQ(rigObject.transform().childCount(), 1) << "no confetti on failure";
    // Undoes the failure by hand, so that the completion below is shown as a fresh win on the same
    // handler.
    handler->GameOver = false;
    resultPanel.setActive(false);
    handler->LevelComplete();
    runFrames(1);
    ASSERT_EQ(rigObject.transform().childCount(), 2) << "the first burst in the first frame";
    EXPECT_EQ(handler->ConfettiTime, 0);
    EXPECT_GE(handler->Delaytime, 0.2f);
    EXPECT_LE(handler->Delaytime, 1.0f);
    // Child 0 is the camera anchor, so child 1 is the first burst. Its place is random, so the
    // checks are for a range, while z stays exactly 0.
    const Vector3 place = rigObject.transform().child(1)->localPosition();
    EXPECT_GE(place.x, -5);
    EXPECT_LE(place.x, 5);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.y, 2.5f);
    EXPECT_EQ(place.z, 0);
    // Sixty frames are 2 s. With pauses of at most 1 s, at least two more bursts are expected;
    // with the anchor and the first burst that makes more than 3 children.
    runFrames(60);
    EXPECT_GT(rigObject.transform().childCount(), 3) << "bursts go on while the panel shows";
}

TEST_F(GameHandlerTest, RainStopsThreeRealSecondsAfterTheFirstCall) {
    create();
    runFrames(1);
    handler->StartRain();
    EXPECT_TRUE(rain.activeSelf());
    runFrames(30);
    // Comes 1 s into the rain and must not restart the wait. 3 s - 1 s leaves 2 s, or 60 frames; a
    // restarted wait would take 90.
    handler->StartRain();
    runtime().setTimeScale(0);  // real time goes on
    EXPECT_EQ(framesUntil([&] { return !rain.activeSelf(); }), 60);
}

TEST_F(GameHandlerTest, RideControlsReachTheRig) {
    create();
    runFrames(1);
    handler->OnMove();
    EXPECT_TRUE(handler->GetPlayer->BoostSpeed);
    handler->OnStop();
    EXPECT_FALSE(handler->GetPlayer->BoostSpeed);
    controlPanel.setActive(false);
    handler->ControlGranted();
    EXPECT_TRUE(controlPanel.activeSelf());
}

TEST_F(GameHandlerTest, TheInstanceEmptiesWithItsScene) {
    create();
    // Replacing the scene destroys the handler and the rig, and both shared instances must then
    // read as empty instead of pointing at dead objects.
    runtime().scenes().loadEmpty("Next");
    EXPECT_FALSE(GameHandler::Instance);
    EXPECT_FALSE(SkiController::Instance);
}

}  // namespace
}  // namespace wakeline::testing

namespace wakeline::testing {
namespace {

// A scene that leaves every reference out is a scene fault, never a crash.
TEST_F(FlowFixture, ABareGameHandlerAndRigGoThroughAWholeAttemptWithoutTheirReferences) {
    GameObject& host = dormant("GameHandler");
    GameHandler& bare = host.addComponent<GameHandler>();
    // One empty entry rather than an empty list, so code that first checks the list's size still
    // comes upon a missing object. The rig's Characters below are set up the same way.
    bare.Particles = {Handle<GameObject>()};
    host.setActive(true);
    GameObject& rig = object("Rig");
    SkiController& ski = rig.addComponent<SkiController>();
    ski.Characters = {Handle<GameObject>()};
    runFrames(1);
    bare.Started();
    bare.StartMove();
    // One second, longer than the 0.75 s engine delay, so the ride is running before the rig and
    // the coins are used.
    runFrames(30);
    bare.OnMove();
    ski.EngineStarting();
    ski.EngineLooping();
    runFrames(5);
    bare.UpdateScore();
    bare.ADDStack = 2;
    bare.Doubled = true;
    bare.Bonus = true;
    bare.StartRain();
    bare.LevelComplete();
    runFrames(10);
    bare.LevelFailed();
    // Long enough for the pending timers to fire without their objects: the failure music after 15
    // frames, the continue button after 75 and the end of the rain after 90.
    runFrames(100);
    bare.Action();
    bare.Restart();
    runFrames(1);
    EXPECT_TRUE(bare.StartGame);
    // The payout keeps its count and stops at its target even with no image template to copy and
    // no claim button to hide.
    EXPECT_EQ(bare.StackAdded, 2);
    EXPECT_EQ(store->getInt("TotalCoins"), 1);
}

}  // namespace
}  // namespace wakeline::testing
