/*
 * Drives an object's height along a sine wave. The start captures the centre height, makes the
 * random draws and fetches the clock and shared wave; each update then adjusts the amplitude and
 * writes the height. When a rider is found, the height is not written until the level has started,
 * and JumpTrigger decides whether the amplitude is large or decays.
 */
#include "game/rider/floater.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/common/level_play.h"
#include "game/rider/animation_handler.h"

namespace wakeline {

void Floater::reflect(TypeBuilder<Floater>& type) {
    type.field("Obstacle", &Floater::Obstacle)
        .field("BeachBall", &Floater::BeachBall)
        .field("amplitude", &Floater::amplitude)
        .field("frequency", &Floater::frequency)
        .field("PlayerController", &Floater::PlayerController)
        .field("JumpTrigger", &Floater::JumpTrigger)
        .operation("Force", &Floater::Force);
}

void Floater::Force() {}

void Floater::start() {
    Random& random = runtime().random();
    if (BeachBall) {
        transform().setRotation(random.rotationUniform());
    }
    if (Obstacle) {
        amplitude = random.range(0.05f, 0.2f);
    }
    posOffset = transform().position();
    wave_ = runtime().system<BobWave>();
    clock_ = &runtime().time();
}

void Floater::update() {
    AnimationHandler* rider = rider_.find(gameObject());
    PlayerController = rider;
    if (rider != nullptr) {
        const LevelPlay* game = LevelPlay::Current.get();
        if (game == nullptr || !game->StartGame) {
            return;
        }
        if (JumpTrigger) {
            amplitude = 0.5f;
        } else if (amplitude > 0.055f) {
            // The amplitude falls by one unit per second, from 0.5 to about 0.05 in some 0.45 s.
            // The last step may undershoot, say 0.06 - 0.016 = 0.044; the next frame then sets
            // 0.05.
            amplitude -= clock_->deltaTime;
        } else {
            amplitude = 0.05f;
        }
    }
    // The physics clock, so the bob is the same however the frames fall between steps.
    const double clock = clock_->fixedTime;
    const float sine =
        wave_ ? wave_->keptSine(clock, frequency, wavePlace_) : BobWave::sine(clock, frequency);
    tempPos = posOffset;
    tempPos.y = posOffset.y + sine * amplitude;
    Transform& self = transform();
    // x and z are read afresh, so horizontal movement made since the start survives.
    const Vector3 current = self.position();
    self.setPosition({current.x, tempPos.y, current.z});
}

}  // namespace wakeline
