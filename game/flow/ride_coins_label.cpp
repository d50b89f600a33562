/*
 * Copies the ride's coin count from the game handler into a label, building the string anew only
 * when the count or the prefix has changed.
 */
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
        // formatted_ forces the first build, as an empty Prefix and a count of 0 would match the
        // initial values.
        if (!formatted_ || shownCount_ != game->LiveCount || shownPrefix_ != Prefix) {
            shown_ = Prefix + formatTwoDigits(game->LiveCount);
            shownPrefix_ = Prefix;
            shownCount_ = game->LiveCount;
            formatted_ = true;
        }
        // Written back every frame over whatever else wrote there.
        if (Label->text != shown_) {
            Label->text = shown_;
        }
    }
}

}  // namespace wakeline
