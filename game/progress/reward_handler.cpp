/*
 * Drives the level-completed screen from the level number that start reads once. start sets the
 * slider to where this level begins; update then waits for the completed level and launches the
 * repeating slider step and the free-reward routine, with LerpSlider and ShowRewards keeping each
 * from being launched again. GetLockedData must have filled SkinID before update can offer the
 * gift. GiveRewards later draws from that list, and both unlock paths end by writing ownership and
 * selection to the saved progress.
 */
#include "game/progress/reward_handler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ad_handler.h"
#include "game/flow/game_handler.h"
#include "game/progress/popup_controller.h"
#include "game/progress/shop_steps.h"

namespace wakeline {

namespace {

// One step of a livery stage: where the slider starts, where this level's animation stops, and
// the caption's opening words (the share still missing).
struct StageStep {
    float startValue;
    float targetValue;
    const char* captionPrefix;
};

// Each row starts at the value where the row before it stops, so the slider seems to carry on from
// level to level. The opening caption names what is missing at the start: a start of 75 leaves 25
// %.
constexpr StageStep stageSteps[RewardHandler::levelsPerStage] = {
    {0, 50, "100 % TO UNLOCK "},
    {50, 75, "50 % TO UNLOCK "},
    {75, 100, "25 % TO UNLOCK "},
};

constexpr float sliderFull = 100;
// The last level number whose completion starts the slider animation.
constexpr int lastAnimatedLevel = 14;
// Free rewards come after every third level number from 3 up to this one.
constexpr int lastFreeRewardLevel = 15;

void setActive(const Handle<GameObject>& object, bool active) {
    if (object) {
        object->setActive(active);
    }
}

// The entry at index, or null when the list is too short for it (scenes may supply fewer).
template <class T>
const T* entryAt(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? &list[static_cast<std::size_t>(index)]
               : nullptr;
}

void showSprite(const Handle<Image>& image, const std::shared_ptr<Sprite>* sprite) {
    if (image && sprite != nullptr) {
        image->sprite = *sprite;
    }
}

}  // namespace

void RewardHandler::reflect(TypeBuilder<RewardHandler>& type) {
    type.field("AD", &RewardHandler::AD)
        .field("LevelCount", &RewardHandler::LevelCount)
        .field("Sprites", &RewardHandler::Sprites)
        .field("SkiSprites", &RewardHandler::SkiSprites)
        .field("UnlockedID", &RewardHandler::UnlockedID)
        .field("UISlider", &RewardHandler::UISlider)
        .field("UIRewardOBJ", &RewardHandler::UIRewardOBJ)
        .field("Background", &RewardHandler::Background)
        .field("Fill", &RewardHandler::Fill)
        .field("NewUnlock", &RewardHandler::NewUnlock)
        .field("NewParticle", &RewardHandler::NewParticle)
        .field("TargetValue", &RewardHandler::TargetValue)
        .field("LerpSlider", &RewardHandler::LerpSlider)
        .field("unlocktext", &RewardHandler::unlocktext)
        .field("SkiName", &RewardHandler::SkiName)
        .field("FreeRewards", &RewardHandler::FreeRewards)
        .field("SkinSprites", &RewardHandler::SkinSprites)
        .field("SkinID", &RewardHandler::SkinID)
        .field("RewardID", &RewardHandler::RewardID)
        .field("RewardImage", &RewardHandler::RewardImage)
        .field("Giftbox", &RewardHandler::Giftbox)
        .field("RewardUnlock", &RewardHandler::RewardUnlock)
        .field("ShowRewards", &RewardHandler::ShowRewards)
        .field("CloseButton", &RewardHandler::CloseButton)
        .operation("GetLockedData", &RewardHandler::GetLockedData)
        .operation("GiveRewards", &RewardHandler::GiveRewards)
        .operation("Close", &RewardHandler::Close)
        .operation("GetData", &RewardHandler::GetData)
        .operation("SliderLerp", &RewardHandler::SliderLerp)
        .operation("SelectRewards", &RewardHandler::SelectRewards);
}

// The handler that wakes last takes over both slots, even while an older one still exists.
void RewardHandler::awake() {
    Instance = this;
    Current = this;
}

void RewardHandler::start() {
    if (GameHandler* game = GameHandler::Instance.get()) {
        LevelCount = GameHandler::levelNumber(game->LevelCount, game->ReplayCount);
    }
    AD = runtime().findObjectOfType<ADHandler>();
    // The starting livery and skin are owned before anything reads ownership, whether or not a
    // shop has ever started: otherwise the free gift could hand out the skin the player rides.
    ProgressStore& store = savedProgress(runtime());
    shopSteps::ownFirstItem(store, GunPrefs);
    shopSteps::ownFirstItem(store, SkinPrefs);
    // Comes after LevelCount is set, because the stage, the slider range and the caption are all
    // derived from it.
    GetData();
}

void RewardHandler::update() {
    GameHandler* game = GameHandler::Instance.get();
    if (game == nullptr) {
        return;
    }
    // Only a completed level animates: a failure shows the same panel without LevelCompleted.
    if (LevelCount <= lastAnimatedLevel && game->LevelCompleted && game->LevelCompletedPanel &&
        game->LevelCompletedPanel->activeInHierarchy() && !LerpSlider) {
        // update runs every frame, so the flag set below keeps a second repetition from starting.
        // A run of 25 units takes about 25 x 0.025 = 0.625 game seconds, and one of 50 units twice
        // that.
        invokeRepeating([this] { SliderLerp(); }, 0, sliderStepSeconds);
        LerpSlider = true;
    }
    // With no skin left to give, the popup is not offered at all.
    if (!SkinID.empty() && offersFreeReward() && game->LevelCompleted && !ShowRewards) {
        startRoutine(WaitforFreeRewards());
        ShowRewards = true;
    }
}

void RewardHandler::onDestroy() {
    // Clears a slot only while it still points here; otherwise the end of an old scene would wipe
    // the handler of the next one, which may already be awake.
    if (Instance == this) {
        Instance.reset();
    }
    if (Current == this) {
        Current.reset();
    }
}

int RewardHandler::stage() const {
    // Integer division groups the levels: 0 to 2 give stage 0 and 7 gives stage 2, while 12 or a
    // negative number gives -1.
    return LevelCount >= 0 && LevelCount < levelsPerStage * stageCount ? LevelCount / levelsPerStage
                                                                       : -1;
}

bool RewardHandler::unlocksLivery() const {
    // True for level numbers 2, 5, 8 and 11. The stage check comes first, because 14 also leaves
    // remainder 2 but lies past the schedule.
    return stage() >= 0 && LevelCount % levelsPerStage == levelsPerStage - 1;
}

bool RewardHandler::offersFreeReward() const {
    // The lower bound keeps out level number 0, which is divisible by three as well.
    return LevelCount >= levelsPerStage && LevelCount <= lastFreeRewardLevel &&
           LevelCount % levelsPerStage == 0;
}

void RewardHandler::GetData() {
    const int livery = stage();
    if (livery < 0) {
        // Past the schedule (or a damaged saved level): no progress to show.
        if (UISlider) {
            UISlider->gameObject().setActive(false);
        }
        setActive(UIRewardOBJ, false);
        return;
    }
    // The position within the stage picks the row: level number 7 is in stage 2, 7 - 2 * 3 = 1, so
    // the slider runs from 50 to 75.
    const StageStep& step = stageSteps[LevelCount - livery * levelsPerStage];
    showSprite(Background, entryAt(Sprites, livery));
    showSprite(Fill, entryAt(Sprites, livery));
    if (UISlider) {
        UISlider->setValue(step.startValue);
    }
    TargetValue = step.targetValue;
    SkiName = "SKI " + formatTwoDigits(livery + 1);
    if (unlocktext) {
        unlocktext->text = step.captionPrefix + SkiName;
    }
}

// Each call moves the slider by one unit, and the first call that finds it on the target does the
// unlocking and ends the repetition.
void RewardHandler::SliderLerp() {
    if (!UISlider) {
        cancelInvoke();
        return;
    }
    // Comparing floats exactly works here because starts and targets are whole numbers and steps
    // of 1 between them stay exact.
    if (UISlider->value() != TargetValue) {
        UISlider->setValue(UISlider->value() + 1);
        // Computed after the move, so the caption matches the slider. Arriving at 75 gives 25 %
        // missing, the share the next level's opening caption names.
        const float missing = sliderFull - UISlider->value();
        std::string caption;
        if (missing > 0) {
            caption = std::to_string(std::lround(missing)) + " % TO UNLOCK " + SkiName;
        } else {
            // Reaching 100 happens on the third level of a stage, so the livery's own picture
            // replaces the stage picture there.
            if (unlocksLivery()) {
                showSprite(Fill, entryAt(SkiSprites, stage()));
                if (Fill) {
                    Fill->color = Color::white();
                }
            }
            caption = SkiName + "  UNLOCKED !";
        }
        if (unlocktext) {
            unlocktext->text = caption;
        }
        return;
    }
    if (unlocksLivery()) {
        setActive(NewUnlock, true);
        setActive(NewParticle, true);
        // UnlockedID translates the stage into a livery index. If the list has no entry for the
        // stage, the unlock objects still appear but nothing is saved.
        if (const int* livery = entryAt(UnlockedID, stage())) {
            ProgressStore& store = savedProgress(runtime());
            store.setInt(savedKeys::characterGunKey(*livery), 1);
            store.setInt(SelectGun, *livery);
        }
    }
    // Without this the next tick would find the slider on its target again and repeat the unlock.
    cancelInvoke();
}

// The popup appears 1.25 real seconds after completion and its close button 2.5 seconds later, at
// 3.75. The banner goes just before the popup shows, and Close brings it back.
Routine RewardHandler::WaitforFreeRewards() {
    co_await waitRealSeconds(1.25);
    destroyBanner();
    setActive(FreeRewards, true);
    co_await waitRealSeconds(2.5);
    setActive(CloseButton, true);
}

void RewardHandler::GetLockedData() {
    const ProgressStore& store = savedProgress(runtime());
    for (int skin = 0; skin < static_cast<int>(SkinSprites.size()); ++skin) {
        if (store.getInt(savedKeys::characterSkinKey(skin)) == 0) {
            SkinID.push_back(skin);
        }
    }
}

void RewardHandler::GiveRewards() {
    startRoutine(WaitForSecoundToReward());
}

Routine RewardHandler::WaitForSecoundToReward() {
    co_await waitRealSeconds(0.5);
    // Must come before the panel is shown and the progress written, since it sets both the reward
    // picture and RewardID.
    SelectRewards();
    setActive(Giftbox, false);
    setActive(RewardUnlock, true);
    // With no candidate left this grants the last skin again: SelectRewards kept RewardID.
    ProgressStore& store = savedProgress(runtime());
    store.setInt(savedKeys::characterSkinKey(RewardID), 1);
    store.setInt(SelectSkin, RewardID);
}

// Draws a position in the list, not a skin number: with SkinID holding 2, 5 and 7, position 1
// grants skin 5 and leaves 2 and 7 for the next gift.
void RewardHandler::SelectRewards() {
    if (SkinID.empty()) {
        return;
    }
    const int position = runtime().random().index(static_cast<int>(SkinID.size()));
    RewardID = SkinID[static_cast<std::size_t>(position)];
    showSprite(RewardImage, entryAt(SkinSprites, RewardID));
    // The first equal entry: a list collected twice keeps the other one.
    SkinID.erase(std::find(SkinID.begin(), SkinID.end(), RewardID));
}

// The popup only starts closing here; its own Close hides it later.
void RewardHandler::Close() {
    showBanner();
    if (FreeRewards) {
        if (auto* popup = FreeRewards->getComponent<PopupController>()) {
            popup->PopupClose();
        }
    }
}

void RewardHandler::showBanner() {
    if (AD) {
        AD->ShowBanner();
    }
}

void RewardHandler::destroyBanner() {
    if (AD) {
        AD->DestroyBanner();
    }
}

}  // namespace wakeline
