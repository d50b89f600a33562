/*
 * Watches the rider frame by frame and ends the free ride once, as a finish or as a fall. A finish
 * swaps the controls for the finish panel in the same frame, while a fall goes through the
 * ShowFallPanel routine and its delay. AddCoin runs apart from this and adds each coin both to the
 * saved balance and to the ride's own count.
 */
#include "game/flow/free_ride.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/saved_keys.h"
#include "game/flow/game_handler.h"
#include "game/rider/player_controller.h"
#include "platform/path_follower.h"

namespace wakeline {

namespace {

void setShown(const Handle<GameObject>& object, bool shown) {
    if (object) {
        object->setActive(shown);
    }
}

// Measured here rather than read from the rider: its DestinationDistance is still unset in the
// frame its ride starts.
bool reachedDestination(const PlayerController& rider) {
    const PathFollower* follower = rider.m_PathTracker.get();
    const Transform* destination = rider.Destination.get();
    return rider.LevelStart && follower != nullptr && destination != nullptr &&
           Vector3::distance(follower->transform().position(), destination->position()) <
               PlayerController::reachDistance;
}

}  // namespace

void FreeRide::reflect(TypeBuilder<FreeRide>& type) {
    type.field("Rider", &FreeRide::Rider)
        .field("CoinCounter", &FreeRide::CoinCounter)
        .field("CoinText", &FreeRide::CoinText)
        .field("Controls", &FreeRide::Controls)
        .field("FinishPanel", &FreeRide::FinishPanel)
        .field("FallPanel", &FreeRide::FallPanel)
        .field("FallPanelDelaySeconds", &FreeRide::FallPanelDelaySeconds)
        .field("Coins", &FreeRide::Coins)
        .field("Ended", &FreeRide::Ended)
        .operation("AddCoin", &FreeRide::AddCoin);
}

void FreeRide::awake() {
    Instance = this;
    runtime().setTargetFrameRate(30);
    // The scene loader silenced the game while it loaded.
    runtime().setMasterVolume(1);
    // Replaces whatever text the scene holds with "00" before the first coin.
    showCoins();
}

void FreeRide::onDestroy() {
    // Another ride may have taken Instance by now, and its entry must stay.
    if (Instance == this) {
        Instance.reset();
    }
}

void FreeRide::update() {
    const PlayerController* rider = Rider.get();
    if (Ended || rider == nullptr) {
        return;
    }
    // The fall is tested first, so falling within reach of the destination still counts as a fall.
    if (rider->IsFall) {
        // Set before the delay starts; otherwise each frame of the wait would start another
        // routine.
        Ended = true;
        startRoutine(ShowFallPanel());
    } else if (reachedDestination(*rider)) {
        Ended = true;
        setShown(Controls, false);
        setShown(FinishPanel, true);
    }
}

Routine FreeRide::ShowFallPanel() {
    co_await waitSeconds(FallPanelDelaySeconds);
    setShown(Controls, false);
    setShown(FallPanel, true);
}

void FreeRide::AddCoin() {
    ProgressStore& store = savedProgress(runtime());
    // The balance is read anew for each coin, so changes stored elsewhere are kept.
    store.setInt(savedKeys::totalCoins, store.getInt(savedKeys::totalCoins) + 1);
    Coins += 1;
    showCoins();
}

void FreeRide::showCoins() {
    if (CoinText) {
        CoinText->text = formatTwoDigits(Coins);
    }
}

}  // namespace wakeline
