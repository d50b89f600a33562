/*
 * Turns a hit zone's contact with the ramp into changes on the level's rider. The update refreshes
 * the rider handle, the begin callback sets the rider's flags, and the end callback fires the
 * flip; both callbacks are gated by the IsTrigger latch.
 */
#include "game/rider/ramp.h"

#include "engine/core/game_object.h"
#include "game/common/level_play.h"
#include "game/rider/animation_handler.h"
#include "game/rider/contact.h"
#include "game/rider/hit_detection.h"

namespace wakeline {

void Ramp::reflect(TypeBuilder<Ramp>& type) {
    type.field("IsTrigger", &Ramp::IsTrigger).field("Targetplayer", &Ramp::Targetplayer);
}

void Ramp::update() {
    LevelPlay* game = LevelPlay::Current.get();
    Targetplayer = game != nullptr ? game->rigRider() : nullptr;
}

void Ramp::onCollisionBegin(const Collision& collision) {
    if (touchedObject(collision).getComponent<HitDetection>() == nullptr || IsTrigger) {
        return;
    }
    if (Targetplayer) {
        Targetplayer->Parabola = true;
        Targetplayer->OnRamp = true;
    }
    // Latches even when no rider is known, so that contact sets no flags later.
    IsTrigger = true;
}

void Ramp::onCollisionEnd(const Collision& collision) {
    if (touchedObject(collision).getComponent<HitDetection>() == nullptr || !IsTrigger) {
        return;
    }
    IsTrigger = false;
    if (Targetplayer) {
        // Action runs while OnRamp is still true; Parabola is left set here.
        Targetplayer->Action();
        Targetplayer->OnRamp = false;
    }
}

}  // namespace wakeline
