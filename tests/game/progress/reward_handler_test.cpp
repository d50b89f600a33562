/*
 * Puts the reward screen at chosen level numbers and checks what it shows and saves. Each test
 * seeds the saved counters and loads a fresh scene through loadAtLevel, then either ends the level
 * through GameHandler and lets frames run, or calls RewardHandler's methods directly to count
 * single steps. Two strands are covered: the slider that leads to a livery, saved under the
 * CharacterGun keys and SelectedGunIndex, and the gift of a rider skin, saved under the
 * CharacterSkin keys and SelectedSkinIndex. Edits to the scene's fields must come before
 * loadAtLevel, which builds the JSON from them.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/game_handler.h"
#include "game/progress/reward_handler.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/game/progress/reward_scene.h"

namespace wakeline::testing {
namespace {

// The position in this list is the skin number, so a grant of skin 3 is expected to show
// suit_3.png.
const std::vector<std::string> skinPictures = {
    "textures/riders/suit_0.png", "textures/riders/suit_1.png", "textures/riders/suit_2.png",
    "textures/riders/suit_3.png", "textures/riders/suit_4.png", "textures/riders/suit_5.png"};

// The level-completed screen of one level scene, built from the real reward screen pieces.
class RewardHandlerTest : public ProgressFixture {
  protected:
    RewardScene scene;

    // Saves the level index and cycle wraps that make GameHandler's running level number
    // levelNumber (eight layouts: 0..7 first, then 2..7 per wrap), loads the scene and runs its
    // first frame.
    void loadAtLevel(int levelNumber) {
        // Level 13 gives 11 / 6 = 1 replay and a saved index of 13 - 6 = 7; level 14 gives 12 / 6
        // = 2 replays and index 2, so the index goes from 7 back to 2. Both keys are written
        // before the load because LevelNo is compared straight after it, before a frame has run.
        const int replays = levelNumber < 8 ? 0 : (levelNumber - 2) / 6;
        store.setInt("LevelCount", levelNumber - 6 * replays);
        store.setInt("ReplayCount", replays);
        loadScene(scene.objects());
        ASSERT_EQ(game().LevelNo, levelNumber);
        runFrames(1);
    }
    // The handlers are looked up on each call and not kept, because a test may call loadAtLevel
    // several times and each load replaces the scene they belong to.
    RewardHandler& reward() { return *RewardHandler::Instance; }
    GameHandler& game() { return *GameHandler::Instance; }
    Slider& slider() { return *reward().UISlider; }
    std::string caption() { return reward().unlocktext->text; }
    // Sprites are compared by pointer, so the checks rely on the asset store handing out the same
    // object for the same path.
    std::shared_ptr<Sprite> sprite(const std::string& path) {
        return engine.assets.load<Sprite>(path);
    }
    std::string liveryPicture(int stage) {
        return scene.rewardHandlerFields()["Sprites"][static_cast<std::size_t>(stage)];
    }
    // Owns the listed skins, then lets the ride start collect the rest (GameHandler's call).
    void ownSkinsAndStartRide(const std::vector<int>& owned) {
        // The skins must be saved as owned before GetLockedData runs, since it lists the ones
        // still locked at that moment: with 0 and 2 owned, SkinID becomes 1, 3, 4, 5.
        for (int skin : owned) {
            store.setInt("CharacterSkin" + std::to_string(skin), 1);
        }
        reward().GetLockedData();
    }
    // Livery 0 is written as owned at the start and is no unlock.
    bool anyLiveryWritten() {
        // Looks for the keys and not their values, so even a stored 0 would count as a write. The
        // selection key is included because an unlock also selects the new livery.
        for (int livery = 1; livery < 8; ++livery) {
            if (store.hasKey("CharacterGun" + std::to_string(livery))) {
                return true;
            }
        }
        return store.hasKey("SelectedGunIndex");
    }
};

// Each stage spans three level numbers: levelNumber / 3 picks the livery and the remainder picks
// the step, 0 to 50, 50 to 75 or 75 to 100. Level 7 is stage 2, step 1, so the slider starts at 50
// and the caption says 100 - 50 = 50 % for SKI 03.
TEST_F(RewardHandlerTest, SetUpShowsTheStageAndStepOfTheLevel) {
    struct Case {
        int levelNumber;
        float start;
        float target;
        const char* caption;
    };
    const Case cases[] = {
        {0, 0, 50, "100 % TO UNLOCK SKI 01"},  {1, 50, 75, "50 % TO UNLOCK SKI 01"},
        {2, 75, 100, "25 % TO UNLOCK SKI 01"}, {3, 0, 50, "100 % TO UNLOCK SKI 02"},
        {5, 75, 100, "25 % TO UNLOCK SKI 02"}, {7, 50, 75, "50 % TO UNLOCK SKI 03"},
        {8, 75, 100, "25 % TO UNLOCK SKI 03"}, {9, 0, 50, "100 % TO UNLOCK SKI 04"},
        {10, 50, 75, "50 % TO UNLOCK SKI 04"}, {11, 75, 100, "25 % TO UNLOCK SKI 04"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE("level number " + std::to_string(expected.levelNumber));
        loadAtLevel(expected.levelNumber);
        EXPECT_EQ(reward().LevelCount, expected.levelNumber);
        EXPECT_EQ(slider().value(), expected.start);
        EXPECT_EQ(reward().TargetValue, expected.target);
        EXPECT_EQ(caption(), expected.caption);
        const std::string expectedCaption = expected.caption;
        // The livery name is the last six characters of the caption, such as "SKI 01".
        EXPECT_EQ(reward().SkiName, expectedCaption.substr(expectedCaption.size() - 6));
        const auto picture = sprite(liveryPicture(expected.levelNumber / 3));
        EXPECT_EQ(reward().Background->sprite, picture);
        EXPECT_EQ(reward().Fill->sprite, picture);
        EXPECT_TRUE(reward().UIRewardOBJ->activeSelf());
    }
}

// Four stages of three levels use up the numbers 0 to 11, so 12 is the first one without a livery
// to show.
TEST_F(RewardHandlerTest, LevelsPastTheScheduleHideTheProgress) {
    for (int levelNumber : {12, 13, 14, 15, 20}) {
        SCOPED_TRACE("level number " + std::to_string(levelNumber));
        loadAtLevel(levelNumber);
        EXPECT_FALSE(reward().UIRewardOBJ->activeSelf());
        EXPECT_FALSE(slider().gameObject().activeSelf());
        EXPECT_EQ(reward().SkiName, "");
    }
}

TEST_F(RewardHandlerTest, TheThirdLevelOfAStageUnlocksItsLiveryOneStepAfterTheSliderFills) {
    // Gives each stage a picture of its own for the finished livery, so that showing the wrong
    // stage's picture fails the sprite check below. It is set before the first load and holds for
    // the four loads of the loop.
    scene.rewardHandlerFields()["SkiSprites"] = {skinPictures[0], skinPictures[1], skinPictures[2],
                                                 skinPictures[3]};
    const std::vector<int> unlocked = scene.rewardHandlerFields()["UnlockedID"];
    for (int stage = 0; stage < 4; ++stage) {
        const int levelNumber = 3 * stage + 2;
        SCOPED_TRACE("level number " + std::to_string(levelNumber));
        loadAtLevel(levelNumber);
        const std::string name = "SKI 0" + std::to_string(stage + 1);
        game().LevelComplete();
        ASSERT_GE(framesUntil([&] { return slider().value() > 75; }), 0);
        // Timing starts at the frame in which the slider is first seen past 75, which leaves out
        // the wait before the animation begins.
        const double firstStep = runtime().time().time;

        ASSERT_GE(framesUntil([&] { return slider().value() == 100; }), 0);
        EXPECT_EQ(caption(), name + "  UNLOCKED !");
        EXPECT_EQ(reward().Fill->sprite, sprite(skinPictures[static_cast<std::size_t>(stage)]));
        EXPECT_EQ(reward().Fill->color, Color::white());

        const std::string gunKey = "CharacterGun" + std::to_string(unlocked[stage]);
        ASSERT_GE(framesUntil([&] { return store.getInt(gunKey) == 1; }), 0);
        // 25 steps of 0.025 s after the first, the final one writing the unlock.
        const double elapsed = runtime().time().time - firstStep;
        EXPECT_GE(elapsed, 0.625 - 1e-6);
        EXPECT_LT(elapsed, 0.625 + frame);
        EXPECT_EQ(store.getInt("SelectedGunIndex"), unlocked[stage]);
        EXPECT_TRUE(reward().NewUnlock->activeSelf());
        EXPECT_TRUE(reward().NewParticle->activeSelf());

        // Another second of frames shows that the animation has ended: the slider does not run
        // past 100 and the caption does not go back to percentages.
        runFrames(30);
        EXPECT_EQ(slider().value(), 100);
        EXPECT_EQ(caption(), name + "  UNLOCKED !");
    }
}

// Calls the step directly, without frames or timers. Level 5 starts at 75, so 25 calls bring the
// slider to 100 and change the caption, and the 26th call writes the unlock. This pins down the
// extra step that the timed test above can see only as a delay.
TEST_F(RewardHandlerTest, OnlyTheStepAfterTheSliderFillsWritesTheUnlock) {
    loadAtLevel(5);
    for (int step = 0; step < 25; ++step) {
        reward().SliderLerp();
    }
    EXPECT_EQ(slider().value(), 100);
    EXPECT_EQ(caption(), "SKI 02  UNLOCKED !");
    EXPECT_FALSE(reward().NewUnlock->activeSelf());
    EXPECT_FALSE(anyLiveryWritten());
    reward().SliderLerp();
    EXPECT_TRUE(reward().NewUnlock->activeSelf());
    EXPECT_EQ(store.getInt("CharacterGun2"), 1);
    EXPECT_EQ(store.getInt("SelectedGunIndex"), 2);
}

// Level 0 runs from 0 to 50. Call number step (from 0) leaves 99 - step percent, so the 50th call
// reads 50, and the 51st must change nothing. The second half repeats the run through real frames,
// to show that the timer also stops at 50.
TEST_F(RewardHandlerTest, TheFirstLevelCountsTheCaptionDownToFiftyAndWritesNothing) {
    loadAtLevel(0);
    std::vector<std::string> captions;
    for (int step = 0; step < 51; ++step) {
        reward().SliderLerp();
        captions.push_back(caption());
    }
    for (int step = 0; step < 50; ++step) {
        EXPECT_EQ(captions[static_cast<std::size_t>(step)],
                  std::to_string(99 - step) + " % TO UNLOCK SKI 01");
    }
    EXPECT_EQ(captions.back(), "50 % TO UNLOCK SKI 01");
    EXPECT_EQ(slider().value(), 50);

    loadAtLevel(0);
    game().LevelComplete();
    ASSERT_GE(framesUntil([&] { return slider().value() == 50; }), 0);
    runFrames(30);
    EXPECT_EQ(slider().value(), 50);
    EXPECT_EQ(caption(), "50 % TO UNLOCK SKI 01");
    EXPECT_FALSE(reward().NewUnlock->activeSelf());
    EXPECT_FALSE(anyLiveryWritten());
}

// A failed level opens the same panel as a completed one, so the panel alone must not start the
// slider. Sixty frames are two seconds, far longer than the 25 steps of 0.025 s this level would
// take.
TEST_F(RewardHandlerTest, AFailedLevelNeverAnimatesThoughItsPanelShows) {
    loadAtLevel(2);
    game().LevelFailed();
    runFrames(60);
    EXPECT_TRUE(game().LevelCompletedPanel->activeInHierarchy());
    EXPECT_FALSE(reward().LerpSlider);
    EXPECT_EQ(slider().value(), 75);
    EXPECT_FALSE(anyLiveryWritten());
}

// Sets the two conditions one at a time: the completed flag alone does nothing for ten frames, and
// the slider moves once the panel is active too. A frame of 1/30 s is longer than a 0.025 s step,
// so one frame is enough to see movement.
TEST_F(RewardHandlerTest, TheAnimationWaitsForTheCompletedPanelToShow) {
    loadAtLevel(1);
    game().LevelCompleted = true;
    runFrames(10);
    EXPECT_FALSE(reward().LerpSlider);
    EXPECT_EQ(slider().value(), 50);
    game().LevelCompletedPanel->setActive(true);
    runFrames(1);
    EXPECT_TRUE(reward().LerpSlider);
    EXPECT_GT(slider().value(), 50);
}

// LerpSlider turns on up to level 14 although the livery stages end at 11, so for 12 to 14 the
// flag is set while slider, caption and saved liveries stay as they were. Levels 12 and 14 are the
// ends of that range and 15 lies just past it.
TEST_F(RewardHandlerTest, LevelsTwelveToFourteenStartTheTimerWithNothingToShow) {
    struct Case {
        int levelNumber;
        bool animates;
    };
    for (const Case& expected : {Case{12, true}, Case{14, true}, Case{15, false}}) {
        SCOPED_TRACE("level number " + std::to_string(expected.levelNumber));
        loadAtLevel(expected.levelNumber);
        const std::string before = caption();
        game().LevelComplete();
        runFrames(30);
        EXPECT_EQ(reward().LerpSlider, expected.animates);
        EXPECT_EQ(slider().value(), 0);
        EXPECT_EQ(caption(), before);
        EXPECT_FALSE(anyLiveryWritten());
    }
}

TEST_F(RewardHandlerTest, TheFreeRewardFollowsEveryThirdLevelNumberFromThreeToFifteen) {
    const std::set<int> offering = {3, 6, 9, 12, 15};
    for (int levelNumber = 0; levelNumber <= 16; ++levelNumber) {
        SCOPED_TRACE("level number " + std::to_string(levelNumber));
        loadAtLevel(levelNumber);
        ownSkinsAndStartRide({0});
        game().LevelComplete();
        // 45 frames are 1.5 s, enough for the popup's delay of 1.25 s.
        runFrames(45);
        EXPECT_EQ(reward().ShowRewards, offering.contains(levelNumber));
        EXPECT_EQ(reward().FreeRewards->activeSelf(), offering.contains(levelNumber));
    }
}

TEST_F(RewardHandlerTest, TheFreeRewardCountsRealTimeAndDoesNotWaitForThePanel) {
    loadAtLevel(6);
    ownSkinsAndStartRide({0});
    game().LevelCompleted = true;  // the panel stays hidden
    // Stopping scaled time proves that the delays run on unscaled time: with the scale at 0, a
    // timer on game time would never finish and framesUntil would return -1.
    runtime().setTimeScale(0);
    runFrames(1);
    ASSERT_TRUE(reward().ShowRewards);
    const double begun = runtime().time().unscaledTime;

    ASSERT_GE(framesUntil([&] { return reward().FreeRewards->activeSelf(); }), 0);
    EXPECT_GE(runtime().time().unscaledTime - begun, 1.25 - 1e-6);
    EXPECT_LT(runtime().time().unscaledTime - begun, 1.25 + frame);
    EXPECT_FALSE(reward().CloseButton->activeSelf());

    // Both delays are measured from the same moment, so the close button comes 3.75 - 1.25 = 2.5 s
    // after the popup.
    ASSERT_GE(framesUntil([&] { return reward().CloseButton->activeSelf(); }), 0);
    EXPECT_GE(runtime().time().unscaledTime - begun, 3.75 - 1e-6);
    EXPECT_LT(runtime().time().unscaledTime - begun, 3.75 + frame);
}

TEST_F(RewardHandlerTest, WithEverySkinOwnedNoFreeRewardIsOffered) {
    loadAtLevel(3);
    ownSkinsAndStartRide({0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(reward().SkinID.empty());
    game().LevelComplete();
    // 150 frames are 5 s, longer than both the popup's and the close button's delay, so a late
    // offer would still be caught.
    runFrames(150);
    EXPECT_FALSE(reward().ShowRewards);
    EXPECT_FALSE(reward().FreeRewards->activeSelf());
}

TEST_F(RewardHandlerTest, EachGrantGivesAnotherLockedSkinThenRepeatsTheLast) {
    loadAtLevel(3);
    ownSkinsAndStartRide({0, 2});
    ASSERT_EQ(reward().SkinID, (std::vector<int>{1, 3, 4, 5}));
    std::set<int> granted;
    for (int grant = 0; grant < 4; ++grant) {
        SCOPED_TRACE("grant " + std::to_string(grant));
        const double asked = runtime().time().unscaledTime;
        reward().GiveRewards();
        // RewardUnlock may still be active from the grant before, so the list's size is what tells
        // that the new grant has happened: 3 entries are left after the first grant, then 2, 1 and
        // 0.
        ASSERT_GE(framesUntil([&] {
                      return reward().RewardUnlock->activeSelf() &&
                             reward().SkinID.size() == 3u - granted.size();
                  }),
                  0);
        EXPECT_GE(runtime().time().unscaledTime - asked, 0.5 - 1e-6);
        const int skin = reward().RewardID;
        EXPECT_TRUE(granted.insert(skin).second) << "skin " << skin << " granted twice";
        EXPECT_EQ(std::count(reward().SkinID.begin(), reward().SkinID.end(), skin), 0);
        EXPECT_FALSE(reward().Giftbox->activeSelf());
        EXPECT_EQ(reward().RewardImage->sprite,
                  sprite(skinPictures[static_cast<std::size_t>(skin)]));
        EXPECT_EQ(store.getInt("CharacterSkin" + std::to_string(skin)), 1);
        EXPECT_EQ(store.getInt("SelectedSkinIndex"), skin);
    }
    EXPECT_EQ(granted, (std::set<int>{1, 3, 4, 5}));

    const int last = reward().RewardID;
    // The saved choice is moved to 0, which is none of the granted skins, so that the repeat grant
    // on the empty list has to write the last skin again to pass.
    store.setInt("SelectedSkinIndex", 0);
    reward().GiveRewards();
    runFrames(20);
    EXPECT_EQ(reward().RewardID, last);
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), last);
}

TEST_F(RewardHandlerTest, TheGiftWaitsHalfASecondOfRealTime) {
    loadAtLevel(3);
    ownSkinsAndStartRide({0});
    runtime().setTimeScale(0);
    reward().GiveRewards();
    runFrames(14);  // 0.467 s
    EXPECT_TRUE(reward().Giftbox->activeSelf());
    EXPECT_FALSE(store.hasKey("SelectedSkinIndex"));
    runFrames(1);
    EXPECT_FALSE(reward().Giftbox->activeSelf());
    EXPECT_TRUE(reward().RewardUnlock->activeSelf());
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), reward().RewardID);
}

// GetLockedData appends without clearing, so a second call leaves two entries for each locked
// skin. A grant removes a single entry, which leaves the skin just given in the list once more.
TEST_F(RewardHandlerTest, CollectingTwiceListsEverySkinTwiceAndAGrantRemovesOneEntry) {
    loadAtLevel(3);
    ownSkinsAndStartRide({0, 1, 2, 3});
    reward().GetLockedData();
    ASSERT_EQ(reward().SkinID, (std::vector<int>{4, 5, 4, 5}));
    reward().SelectRewards();
    const int skin = reward().RewardID;
    EXPECT_EQ(reward().SkinID.size(), 3u);
    EXPECT_EQ(std::count(reward().SkinID.begin(), reward().SkinID.end(), skin), 1);
}

// Nothing has filled SkinID here, so the grant has no skin to pick and keeps the RewardID the
// scene was loaded with. That skin is then saved as owned and selected like a normal gift.
TEST_F(RewardHandlerTest, AnEmptyGrantWritesTheInitialRewardId) {
    scene.rewardHandlerFields()["RewardID"] = 2;
    loadAtLevel(3);
    reward().GiveRewards();
    runFrames(20);
    EXPECT_EQ(reward().RewardID, 2);
    EXPECT_EQ(store.getInt("CharacterSkin2"), 1);
    EXPECT_EQ(store.getInt("SelectedSkinIndex"), 2);
}

}  // namespace
}  // namespace wakeline::testing
