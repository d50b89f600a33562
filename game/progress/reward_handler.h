#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/sprite.h"
#include "game/common/reward_screen.h"
#include "game/common/saved_keys.h"

namespace wakeline {

class ADHandler;
class Image;
class Slider;
class Text;

// The rewards of the level-completed screen.
//
// Livery unlock progress: the first twelve levels (level numbers 0..11) form four stages of three
// levels; each completed level moves the slider on (0 -> 50, 50 -> 75, 75 -> 100) and the third
// level of a stage unlocks and selects that stage's livery.
//
// Free skin: after the level numbers 3, 6, 9, 12 and 15 the free-reward popup offers a gift box;
// each rewarded advertisement watched for it (the ad manager calls GiveRewards) grants one skin
// not owned when the ride started, chosen at random.
//
// The level number is GameHandler's running LevelNo (index + 6 per wrap of the cycle), zero-based.
// One per level scene; the one created last is `Instance` (empty once its scene is gone), and
// RewardScreen::Current.
class RewardHandler final : public RewardScreen {
  public:
    static inline Handle<RewardHandler> Instance;

    // The scene's ad actions, found before the first frame.
    Handle<ADHandler> AD;
    int LevelCount = 0;
    static constexpr std::string_view GunPrefs = savedKeys::characterGun;
    static constexpr std::string_view SkinPrefs = savedKeys::characterSkin;
    static constexpr std::string_view SelectGun = savedKeys::selectedGunIndex;
    static constexpr std::string_view SelectSkin = savedKeys::selectedSkinIndex;
    std::vector<std::shared_ptr<Sprite>> Sprites;
    std::vector<std::shared_ptr<Sprite>> SkiSprites;
    std::vector<int> UnlockedID;
    Handle<Slider> UISlider;
    Handle<GameObject> UIRewardOBJ;
    Handle<Image> Background;
    Handle<Image> Fill;
    Handle<GameObject> NewUnlock;
    Handle<GameObject> NewParticle;
    float TargetValue = 0;
    bool LerpSlider = false;
    Handle<Text> unlocktext;
    std::string SkiName;
    Handle<GameObject> FreeRewards;
    std::vector<std::shared_ptr<Sprite>> SkinSprites;
    std::vector<int> SkinID;
    int RewardID = 0;
    Handle<Image> RewardImage;
    Handle<GameObject> Giftbox;
    Handle<GameObject> RewardUnlock;
    bool ShowRewards = false;
    Handle<GameObject> CloseButton;

    // Levels per livery stage, and how many stages there are (level numbers 0..11).
    static constexpr int levelsPerStage = 3;
    static constexpr int stageCount = 4;
    // The slider animation steps this often, in game seconds, one unit per step.
    static constexpr float sliderStepSeconds = 0.025f;

    static void reflect(TypeBuilder<RewardHandler>& type);

    // Called by GameHandler when the ride starts: appends every skin index not owned to SkinID.
    void GetLockedData() override;
    // Called by the ad manager once the rewarded advertisement for the gift has paid.
    void GiveRewards() override;
    // The free-reward popup's close button.
    void Close();

    void GetData();
    void SliderLerp();
    void SelectRewards();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    Routine WaitforFreeRewards();
    Routine WaitForSecoundToReward();

    // The livery stage of this level (0..3), or -1 past the unlock schedule.
    int stage() const;
    // The third level of a stage: completing it unlocks the stage's livery.
    bool unlocksLivery() const;
    bool offersFreeReward() const;
    // The banner calls go to the scene's ad actions; a scene without them skips them.
    void showBanner();
    void destroyBanner();
};

}  // namespace wakeline
