/*
 * Credits a coin at start, then glides the image to whichever counter is there, GameHandler's
 * first, and destroys it on arrival.
 */
#include "game/flow/ui_position.h"

#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "game/flow/free_ride.h"
#include "game/flow/game_handler.h"

namespace wakeline {

void UIPosition::reflect(TypeBuilder<UIPosition>& type) {
    type.field("TargetImage", &UIPosition::TargetImage).field("Speed", &UIPosition::Speed);
}

void UIPosition::start() {
    if (GameHandler* game = GameHandler::Instance.get()) {
        TargetImage = game->DiamondPlace;
        game->UpdateScore();
    } else if (FreeRide* ride = FreeRide::Instance.get()) {
        TargetImage = ride->CoinCounter;
        ride->AddCoin();
    }
}

void UIPosition::update() {
    if (!TargetImage) {
        return;
    }
    const Vector3 position = transform().position();
    const Vector3 target = TargetImage->transform().position();
    if (Vector3::distance(position, target) > arrivalDistance) {
        // Each frame covers a share of what is left: at Speed 5 and a 0.02 s frame, 0.02 * 5 =
        // 0.1, so 100 pixels shrink to 90, then 81.
        transform().setPosition(
            Vector3::lerp(position, target, runtime().time().unscaledDeltaTime * Speed));
    } else {
        runtime().destroy(gameObject());
    }
}

}  // namespace wakeline
