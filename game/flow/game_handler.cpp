/*
 * Carries one play of a level from the menu to its result. awake reads the saved balance, level
 * and replay counts and switches on one layout; start counts the play and ties the camera to the
 * rider. Started leads into the ride, by way of StartMove on the first level, and StartEngine then
 * raises StartGame, which SkiController waits for. LevelComplete or LevelFailed sets the flag that
 * ends the ride and opens the result panel, and Action wraps the level cycle when needed.
 * Meanwhile update refreshes the balance, starts payouts and times the confetti.
 */
#include "game/flow/game_handler.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/math/saturating.h"
#include "engine/reflect/instantiate.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/reward_screen.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"
#include "platform/analytics.h"
#include "platform/chase_camera.h"

namespace wakeline {

namespace {

void setActive(const Handle<GameObject>& object, bool active) {
    if (object) {
        object->setActive(active);
    }
}

void show(const Handle<Text>& text, const std::string& value) {
    if (text) {
        text->text = value;
    }
}

// The saved level index; one below 0 (a damaged or hand-edited file) is the first level.
int savedLevelIndex(const ProgressStore& store) {
    return std::max(store.getInt(savedKeys::levelCount), 0);
}

}  // namespace

// The running number goes on without a gap over a wrap: level index 7 with no replay gives 7, and
// the wrap to index 2 with one replay gives 2 + 6 = 8.
int GameHandler::levelNumber(int levelCount, int replayCount) {
    return addSaturating(levelCount, multiplySaturating(levelsPerReplay, replayCount));
}

std::string formatTwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

void GameHandler::reflect(TypeBuilder<GameHandler>& type) {
    type.field("GameCounter", &GameHandler::GameCounter)
        .field("GetPlayer", &GameHandler::GetPlayer)
        .field("Camera", &GameHandler::Camera)
        .field("LevelCount", &GameHandler::LevelCount)
        .field("LevelNo", &GameHandler::LevelNo)
        .field("LevelCountText", &GameHandler::LevelCountText)
        .field("ReplayCount", &GameHandler::ReplayCount)
        .field("TotalCount", &GameHandler::TotalCount)
        .field("LiveCount", &GameHandler::LiveCount)
        .field("IncreceID", &GameHandler::IncreceID)
        .field("Levels", &GameHandler::Levels)
        .field("RainParticle", &GameHandler::RainParticle)
        .field("StartGame", &GameHandler::StartGame)
        .field("LevelCompleted", &GameHandler::LevelCompleted)
        .field("WinMusic", &GameHandler::WinMusic)
        .field("GameOver", &GameHandler::GameOver)
        .field("FailedMusic", &GameHandler::FailedMusic)
        .field("LiveCountText", &GameHandler::LiveCountText)
        .field("HandTutorials", &GameHandler::HandTutorials)
        .field("ControlPanel", &GameHandler::ControlPanel)
        .field("LoadingPanel", &GameHandler::LoadingPanel)
        .field("MainPanel", &GameHandler::MainPanel)
        .field("LevelCompletedPanel", &GameHandler::LevelCompletedPanel)
        .field("M_StateButton", &GameHandler::M_StateButton)
        .field("LevelFail", &GameHandler::LevelFail)
        .field("LevelPass", &GameHandler::LevelPass)
        .field("DiamondPlace", &GameHandler::DiamondPlace)
        .field("ClaimButton", &GameHandler::ClaimButton)
        .field("ADDStack", &GameHandler::ADDStack)
        .field("StackAdded", &GameHandler::StackAdded)
        .field("Doubled", &GameHandler::Doubled)
        .field("Bonus", &GameHandler::Bonus)
        .field("UIImage", &GameHandler::UIImage)
        .field("Particles", &GameHandler::Particles)
        .field("ConfettiTime", &GameHandler::ConfettiTime)
        .field("Delaytime", &GameHandler::Delaytime)
        .operation("Started", &GameHandler::Started)
        .operation("StartMove", &GameHandler::StartMove)
        .operation("OnMove", &GameHandler::OnMove)
        .operation("OnStop", &GameHandler::OnStop)
        .operation("ControlGranted", &GameHandler::ControlGranted)
        .operation("Action", &GameHandler::Action)
        .operation("Restart", &GameHandler::Restart)
        .operation("LevelComplete", &GameHandler::LevelComplete)
        .operation("LevelFailed", &GameHandler::LevelFailed)
        .operation("StartRain", &GameHandler::StartRain)
        .operation("UpdateScore", &GameHandler::UpdateScore);
}

void GameHandler::awake() {
    Instance = this;
    Current = this;
    runtime().setTargetFrameRate(30);
    ProgressStore& store = savedProgress(runtime());
    TotalCount = store.getInt(savedKeys::totalCoins);
    showTotalCount();
    LevelCount = savedLevelIndex(store);
    ReplayCount = store.getInt(savedKeys::replayCount);
    // A stored index past the last layout plays the last one; the store keeps its value.
    const int levelTotal = static_cast<int>(Levels.size());
    if (LevelCount >= levelTotal) {
        LevelCount = levelTotal - 1;
    }
    // The raw value is tested, as LevelCount has already been raised to 0. It is only reported
    // here, not overwritten.
    if (store.getInt(savedKeys::levelCount) < 0) {
        store.reportUnusableValue(savedKeys::levelCount, store.getInt(savedKeys::levelCount),
                                  "it is read as 0, the first level");
    }
    UpdateLevel();
    for (int index = 0; index < levelTotal; ++index) {
        setActive(Levels[static_cast<std::size_t>(index)], index == LevelCount);
    }
}

void GameHandler::start() {
    // The scene loader silenced the game while it loaded.
    runtime().setMasterVolume(1);
    ProgressStore& store = savedProgress(runtime());
    // Counted and saved as the play starts, so one that is left before its end still has its own
    // number. The completion and failure reports carry the same number.
    GameCounter = addSaturating(store.getInt(savedKeys::gameCounter), 1);
    store.setInt(savedKeys::gameCounter, GameCounter);
    if (auto* analytics = runtime().system<Analytics>()) {
        analytics->levelStarted(GameCounter, 0);
    }
    // SkiController fills Instance in its awake, so the rider is looked up here and not in this
    // class's awake.
    if (SkiController::Instance) {
        GetPlayer = SkiController::Instance;
        if (Camera) {
            Camera->target = GetPlayer->CameraParent;
        }
    }
}

void GameHandler::update() {
    const ProgressStore& store = savedProgress(runtime());
    // Both are compared because another store could happen to have the same change count.
    if (totalReadFrom_ != &store || totalReadAt_ != store.changeCount()) {
        totalRead_ = store.getInt(savedKeys::totalCoins);
        totalReadFrom_ = &store;
        totalReadAt_ = store.changeCount();
    }
    // The store is the authority: a TotalCount changed without being saved is overwritten in the
    // next frame.
    TotalCount = totalRead_;
    showTotalCount();
    // Doubled and Bonus are one-time requests: clearing the flag keeps the next frame from
    // starting a second timer.
    if (Doubled) {
        invokeRepeating([this] { AddStack(); }, 0, 0.1f);
        Doubled = false;
    }
    if (Bonus) {
        invokeRepeating([this] { AddBonus(); }, 0, 0.1f);
        Bonus = false;
    }
    // With the default 3 and 0 the first burst comes at once; later ones wait a random 0.2 to 1
    // second. Unscaled time keeps them coming whatever the time scale is.
    if (LevelCompleted && LevelCompletedPanel && LevelCompletedPanel->activeInHierarchy()) {
        if (ConfettiTime > Delaytime) {
            StartConfetti();
            ConfettiTime = 0;
            Delaytime = runtime().random().range(0.2f, 1.0f);
        } else {
            ConfettiTime += runtime().time().unscaledDeltaTime;
        }
    }
}

void GameHandler::onDestroy() {
    // Cleared only if still its own: a newer handler may have registered before this one goes.
    if (Instance == this) {
        Instance.reset();
    }
    if (Current == this) {
        Current.reset();
    }
}

void GameHandler::UpdateLevel() {
    LevelNo = levelNumber(LevelCount, ReplayCount);
    show(LevelCountText, "LEVEL " + formatTwoDigits(addSaturating(LevelNo, 1)));
}

Text* GameHandler::coinCounterText() {
    return DiamondPlace ? coinCounter_.find(DiamondPlace->gameObject(), true) : nullptr;
}

void GameHandler::showTotalCount() {
    if (Text* counter = coinCounterText()) {
        // An empty text marks that nothing is formatted yet; without that test a first balance of
        // 0 would match the initial formattedCount_ and show as blank.
        if (formattedText_.empty() || formattedCount_ != TotalCount) {
            formattedText_ = formatTwoDigits(TotalCount);
            formattedCount_ = TotalCount;
        }
        if (counter->text != formattedText_) {
            counter->text = formattedText_;
        }
    }
}

void GameHandler::StartConfetti() {
    if (Particles.empty() || !GetPlayer) {
        return;
    }
    Random& random = runtime().random();
    const auto& chosen =
        Particles[static_cast<std::size_t>(random.index(static_cast<int>(Particles.size())))];
    // Drawn before the empty check, so an empty entry uses up as many random numbers as a filled
    // one.
    const float x = random.range(-5.0f, 5.0f);
    const float y = random.range(0.0f, 2.5f);
    if (!chosen) {
        return;
    }
    // The copy becomes a child of the rider's object, so the offset is relative to the rider and
    // moves with it.
    GameObject& copy = instantiate(*chosen, &GetPlayer->transform());
    copy.transform().setLocalPosition({x, y, 0});
}

void GameHandler::UpdateScore() {
    // Saved at once, which also keeps update from setting TotalCount back. LiveCount takes only
    // the coins that arrive after StartGame is set.
    TotalCount = addSaturating(TotalCount, 1);
    savedProgress(runtime()).setInt(savedKeys::totalCoins, TotalCount);
    if (StartGame) {
        LiveCount = addSaturating(LiveCount, 1);
        show(LiveCountText, formatTwoDigits(LiveCount));
    }
    showTotalCount();
}

void GameHandler::addPayoutImage(bool hidesClaimButton) {
    // Tested before adding, so the end takes one more run of the timer: with ADDStack 5 and
    // StackAdded 0, runs one to five each add an image and the sixth, about half a second after
    // the first, stops the timer.
    if (StackAdded == ADDStack) {
        if (hidesClaimButton) {
            setActive(ClaimButton, false);
        }
        cancelInvoke();
        return;
    }
    if (UIImage) {
        Canvas* canvas = findActiveCanvas(runtime());
        GameObject& copy =
            instantiate(UIImage->gameObject(), canvas ? &canvas->transform() : nullptr);
        if (ClaimButton) {
            copy.transform().setPosition(ClaimButton->transform().position());
        }
    }
    // Counted even without a UIImage, so the timer still comes to its end.
    StackAdded += 1;
}

void GameHandler::AddStack() {
    addPayoutImage(true);
}

void GameHandler::AddBonus() {
    addPayoutImage(false);
}

GameObject* GameHandler::playerRig() const {
    return GetPlayer ? &GetPlayer->gameObject() : nullptr;
}

AnimationHandler* GameHandler::rigRider() {
    GameObject* rig = playerRig();
    return rig != nullptr ? rigRider_.find(*rig) : nullptr;
}

void GameHandler::startEngineSounds() {
    if (SkiController::Instance) {
        SkiController::Instance->EngineStarting();
        SkiController::Instance->EngineLooping();
    }
}

void GameHandler::askForLockedSkins() {
    if (RewardScreen::Current) {
        RewardScreen::Current->GetLockedData();
    }
}

void GameHandler::Started() {
    // The first level shows the hand tutorial with time stopped and leaves the start to StartMove;
    // later levels start right away.
    if (LevelCount != 0) {
        startEngineSounds();
        setActive(MainPanel, false);
        askForLockedSkins();
        startRoutine(StartEngine());
        setActive(ControlPanel, true);
    } else {
        setActive(HandTutorials, true);
        setActive(MainPanel, false);
        runtime().setTimeScale(0);
    }
}

void GameHandler::StartMove() {
    setActive(HandTutorials, false);
    setActive(ControlPanel, true);
    startEngineSounds();
    askForLockedSkins();
    startRoutine(StartEngine());
    // StartEngine waits in game time, which runs again only from here on.
    runtime().setTimeScale(1);
}

Routine GameHandler::StartEngine() {
    // SkiController stands still until StartGame is set, so the engine sounds get this head start
    // over the movement.
    co_await waitSeconds(0.75);
    StartGame = true;
}

void GameHandler::OnMove() {
    if (GetPlayer) {
        GetPlayer->OnTouchStart();
    }
}

void GameHandler::OnStop() {
    if (GetPlayer) {
        GetPlayer->OnTouchEnd();
    }
}

void GameHandler::ControlGranted() {
    setActive(ControlPanel, true);
}

void GameHandler::LevelComplete() {
    if (auto* analytics = runtime().system<Analytics>()) {
        analytics->levelComplete(GameCounter, 0);
    }
    // From its next update on, SkiController slows down instead of riding, so it does not report
    // the arrival again.
    LevelCompleted = true;
    setActive(LevelCompletedPanel, true);
    startRoutine(StateAction());
    setActive(LevelPass, true);
    setActive(ControlPanel, false);
    setActive(WinMusic, true);
    // IncreceID limits the progression to one step per play, however often this is called. The
    // step starts from the saved index with negatives read as 0, so a stored -3 becomes 1.
    if (!IncreceID) {
        ProgressStore& store = savedProgress(runtime());
        store.setInt(savedKeys::levelCount, addSaturating(savedLevelIndex(store), 1));
        IncreceID = true;
    }
}

void GameHandler::LevelFailed() {
    if (auto* analytics = runtime().system<Analytics>()) {
        analytics->levelFailed(GameCounter, 0);
    }
    // SkiController tests GameOver ahead of LevelCompleted, so a failure wins when both are set.
    GameOver = true;
    setActive(LevelCompletedPanel, true);
    startRoutine(StateAction());
    setActive(LevelFail, true);
    setActive(ControlPanel, false);
    startRoutine(WaitForMusix());
}

Routine GameHandler::StateAction() {
    co_await waitSeconds(2.5);
    setActive(M_StateButton, true);
}

Routine GameHandler::WaitForMusix() {
    co_await waitSeconds(0.5);
    setActive(FailedMusic, true);
}

void GameHandler::Action() {
    // LevelCount is still the level just played, while LevelComplete has already stored the next
    // index. After level 7 that 8 is replaced by 2, and the replay count rises so that the level
    // number goes on rising.
    if (LevelCount == lastCycleLevel && LevelCompleted) {
        ProgressStore& store = savedProgress(runtime());
        store.setInt(savedKeys::levelCount, wrapTargetLevel);
        ReplayCount = addSaturating(ReplayCount, 1);
        store.setInt(savedKeys::replayCount, ReplayCount);
    }
    setActive(LoadingPanel, true);
}

void GameHandler::Restart() {
    // Saved progress stays as it is, so after a completed level the reload brings the level now
    // saved.
    if (Scene* scene = runtime().scenes().activeScene()) {
        runtime().scenes().loadScene(scene->buildIndex());
    }
}

void GameHandler::StartRain() {
    setActive(RainParticle, true);
    startRoutine(StopRain());
}

Routine GameHandler::StopRain() {
    // Real seconds, so the rain ends on time even when the time scale is changed or 0.
    co_await waitRealSeconds(3);
    setActive(RainParticle, false);
}

}  // namespace wakeline
