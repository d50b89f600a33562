#include "game/flow/ride_coins_label.h"

#include "engine/ui/text.h"
#include "game/flow/game_handler.h"

namespace wakeline {

void RideCoinsLabel::reflect(TypeBuilder<RideCoinsLabel>& type) {
    type.field("Label", &RideCoinsLabel::Label).field("Prefix", &RideCoinsLabel::Prefix);
}

void RideCoinsLabel::update() {
    const GameHandler* game = GameHandler::Instance.get();
    if (Label && game != nullptr) {
        Label->text = Prefix + formatTwoDigits(game->LiveCount);
    }
}

}  // namespace wakeline
