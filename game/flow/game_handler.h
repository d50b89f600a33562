#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/child_lookup.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/common/level_play.h"
#include "game/common/saved_keys.h"

namespace wakeline {

class ChaseCamera;
class ProgressStore;
class Image;
class SkiController;
class Text;

// The spine of one play of the game scene: chooses the level, runs menu -> engine start -> ride
// -> completed or failed -> continue, shows the panels of each step, mirrors the coin balance,
// pays out coin rewards as flying coin images, advances the saved level progression and reports
// level start, completion and failure to the analytics kit. Its flags StartGame, LevelCompleted
// and GameOver (declared by LevelPlay, which the rider sees) are the game's shared record of the
// phase of play.
//
// One per game scene; the one created last is `Instance` (empty once its scene is gone), and
// LevelPlay::Current.
class GameHandler final : public LevelPlay {
  public:
    static inline Handle<GameHandler> Instance;
    static constexpr std::string_view TotalCoin = savedKeys::totalCoins;

    int GameCounter = 0;
    Handle<SkiController> GetPlayer;
    Handle<ChaseCamera> Camera;
    int LevelCount = 0;
    int LevelNo = 0;
    Handle<Text> LevelCountText;
    int ReplayCount = 0;
    int TotalCount = 0;
    int LiveCount = 0;
    bool IncreceID = false;
    std::vector<Handle<GameObject>> Levels;
    Handle<GameObject> RainParticle;
    Handle<GameObject> WinMusic;
    Handle<GameObject> FailedMusic;
    Handle<Text> LiveCountText;
    Handle<GameObject> HandTutorials;
    Handle<GameObject> ControlPanel;
    Handle<GameObject> LoadingPanel;
    Handle<GameObject> MainPanel;
    Handle<GameObject> LevelCompletedPanel;
    Handle<GameObject> M_StateButton;
    Handle<GameObject> LevelFail;
    Handle<GameObject> LevelPass;
    Handle<Image> DiamondPlace;
    Handle<GameObject> ClaimButton;
    int ADDStack = 0;
    int StackAdded = 0;
    bool Doubled = false;
    bool Bonus = false;
    Handle<Image> UIImage;
    std::vector<Handle<GameObject>> Particles;
    float ConfettiTime = 3;
    float Delaytime = 0;

    // The level index at which the cycle wraps back to wrapTargetLevel.
    static constexpr int lastCycleLevel = 7;
    static constexpr int wrapTargetLevel = 2;
    // A wrap adds this to the running level number.
    static constexpr int levelsPerReplay = 6;
    // LevelNo: the level index plus levelsPerReplay for every wrap, stopping at the largest int.
    static int levelNumber(int levelCount, int replayCount);

    static void reflect(TypeBuilder<GameHandler>& type);

    // Bound to interface controls.
    void Started();
    void StartMove();
    void OnMove();
    void OnStop();
    void ControlGranted();
    void Action();
    void Restart();
    // Called by the ride, the rider and the coin images.
    void LevelComplete();
    void LevelFailed() override;
    void StartRain() override;
    void UpdateScore();

    void UpdateLevel();
    void StartConfetti();
    void AddStack();
    void AddBonus();

    // GetPlayer's object.
    GameObject* playerRig() const override;
    AnimationHandler* rigRider() override;

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    Routine StartEngine();
    Routine StateAction();
    Routine WaitForMusix();
    Routine StopRain();

    // The text widget that shows the balance: the first on DiamondPlace or among its children.
    Text* coinCounterText();
    // Writes the balance into the counter every frame (whatever else wrote there is replaced),
    // formatting it only when it changed.
    void showTotalCount();
    // One run of a payout's timer; hidesClaimButton at its end for the multiplier payout.
    void addPayoutImage(bool hidesClaimButton);
    void startEngineSounds();
    // The skins not owned yet, the pool of the free skin reward.
    void askForLockedSkins();

    ChildLookup<Text> coinCounter_;
    ChildLookup<AnimationHandler> rigRider_;
    // The balance as last read, with the store and its change count then: read again only once
    // the store has stored anything since.
    const ProgressStore* totalReadFrom_ = nullptr;
    std::uint64_t totalReadAt_ = 0;
    int totalRead_ = 0;
    int formattedCount_ = 0;
    std::string formattedText_;  // formatTwoDigits(formattedCount_) once formatted
};

// "00" format: at least two digits, zero-filled on the left (7 -> "07", 123 -> "123").
std::string formatTwoDigits(int value);

}  // namespace wakeline
