/*
 * Drives the shark from idling to a one-way attack. Each update finds or measures the rider, then
 * either checks for a close kill or asks the view cone for a sighting. A sighting turns the shark,
 * sets IsAttack and starts the throw, which runs as a routine over later frames and reads the
 * Distance that update keeps current. Swimming goes on separately in the physics step, in both
 * modes.
 */
#include "game/rider/shark.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/math_functions.h"
#include "engine/math/quaternion.h"
#include "game/common/level_play.h"
#include "game/rider/animation_handler.h"
#include "game/rider/field_of_view.h"

namespace wakeline {

namespace {

// A missing level counts as not running, so callers need no null check of their own.
bool levelRunning() {
    const LevelPlay* game = LevelPlay::Current.get();
    return game != nullptr && game->StartGame;
}

}  // namespace

void Shark::reflect(TypeBuilder<Shark>& type) {
    type.field("Target", &Shark::Target)
        .field("Distance", &Shark::Distance)
        .field("Speed", &Shark::Speed)
        .field("RandomTime", &Shark::RandomTime)
        .field("CurrentTime", &Shark::CurrentTime)
        .field("Granade", &Shark::Granade)
        .field("FiringAngle", &Shark::FiringAngle)
        .field("ExplosionSpeed", &Shark::ExplosionSpeed)
        .field("IsAttack", &Shark::IsAttack);
}

void Shark::start() {
    RandomTime = static_cast<float>(runtime().random().range(3, 5));
}

void Shark::update() {
    if (!Target) {
        if (levelRunning()) {
            if (AnimationHandler* rider = runtime().findObjectOfType<AnimationHandler>()) {
                Target = &rider->transform();
            }
        }
        // The frame that finds the rider ends here too; measuring and sighting begin on the next
        // update.
        return;
    }
    if (!levelRunning()) {
        return;
    }
    Distance = Vector3::distance(transform().position(), Target->position());
    // This branch always returns, so once IsAttack is set neither the idle animation nor a second
    // throw can start from here.
    if (IsAttack) {
        const LevelPlay* game = LevelPlay::Current.get();
        // The GameOver test stops further kills and dives once the level is lost. The dive starts
        // even if no rider instance is found.
        if (Distance < killDistance && game != nullptr && !game->GameOver) {
            if (AnimationHandler* rider = AnimationHandler::Instance.get()) {
                rider->DeathAI(transform().forward());
            }
            startRoutine(SetPosition());
        }
        return;
    }
    const PlayerArea* eyes = eyes_.find(gameObject());
    // A shark without a PlayerArea is treated as one that sees nothing and keeps idling.
    if (eyes == nullptr || eyes->visibleTargets.empty()) {
        idle();
        return;
    }
    turnTowardsTarget();
    IsAttack = true;
    startRoutine(SimulateProjectile());
}

void Shark::idle() {
    // The trigger fires on the first update that finds the interval used up; any overshoot is
    // dropped because the count restarts at zero.
    if (CurrentTime < RandomTime) {
        CurrentTime += runtime().time().deltaTime;
        return;
    }
    CurrentTime = 0;
    RandomTime = static_cast<float>(runtime().random().range(2, 7));
    if (Animator* animator = gameObject().getComponent<Animator>()) {
        animator->setTrigger("IsAttack");
    }
}

void Shark::turnTowardsTarget() {
    Vector3 horizontal = Target->position() - transform().position();
    horizontal.y = 0;
    // Straight above or below there is no way to face; keep the heading rather than turn to +z.
    if (horizontal.length() < 1e-5f) {
        return;
    }
    const Quaternion facing = Quaternion::lookRotation(horizontal);
    // The blend covers only part of the turn: at 60 frames per second it is 15 / 60 = 0.25. It
    // happens once, as update sets IsAttack straight afterwards.
    transform().setRotation(
        Quaternion::lerp(transform().rotation(), facing, turnRate * runtime().time().deltaTime));
}

void Shark::physicsStep() {
    if (levelRunning()) {
        // Movement is along the shark's own forward axis, so the turn at the sighting also changes
        // its course.
        transform().translateLocal({0, 0, Speed * runtime().time().deltaTime});
    }
}

Routine Shark::SetPosition() {
    co_await waitSeconds(0.1);
    // The position is read after the wait, so the swimming done meanwhile is kept and only the
    // height changes.
    Vector3 local = transform().localPosition();
    local.y = diveHeight;
    transform().setLocalPosition(local);
}

bool Shark::canThrow() {
    // At 0 or 90 degrees sin(2 * angle) vanishes and the launch speed has no usable value. NaN
    // settings fail these comparisons as well.
    const bool valid = FiringAngle > 0 && FiringAngle < 90 && ExplosionSpeed > 0;
    if (!valid && !reportedBadThrow_) {
        reportedBadThrow_ = true;
        std::cerr << gameObject().path()
                  << ": Shark throws nothing: FiringAngle must lie in (0, 90)"
                  << " and ExplosionSpeed above 0, found " << FiringAngle << " and "
                  << ExplosionSpeed << '\n';
    }
    return valid;
}

Routine Shark::SimulateProjectile() {
    co_await waitSeconds(0.001);
    // canThrow comes last, so bad settings are reported only when a throw would otherwise happen.
    if (!(Distance < throwDistance) || !Granade || !Target || !canThrow()) {
        co_return;
    }
    Granade->setPosition(transform().position());

    const float range = Vector3::distance(Granade->position(), Target->position());
    const float angle = math::degreesToRadians(FiringAngle);
    const float gravity = ExplosionSpeed;
    // Solves range = v * v * sin(2 * angle) / gravity for v. With range 4, 45 degrees and gravity
    // 9.8, v is about 6.26, Vx and Vy are about 4.43, and the flight lasts about 0.9 seconds.
    const float launchSpeed = std::sqrt(range / (std::sin(2 * angle) / gravity));
    Vx = launchSpeed * std::cos(angle);
    Vy = launchSpeed * std::sin(angle);
    flightDuration = range / Vx;
    // Aims local +z along the line of sight, which is the axis Vx moves along in the loop below.
    Granade->setRotation(Quaternion::lookRotation(Target->position() - Granade->position()));

    elapse_time = 0;
    while (elapse_time < flightDuration) {
        const float frameSeconds = runtime().time().deltaTime;
        Granade->translateLocal(
            {0, (Vy - gravity * elapse_time) * frameSeconds, Vx * frameSeconds});
        elapse_time += frameSeconds;
        if (!Target || Vector3::distance(Granade->position(), Target->position()) < hitDistance) {
            co_return;
        }
        co_await nextFrame();
        // The projectile or the rider may be gone by the next frame.
        if (!Granade || !Target) {
            co_return;
        }
    }
}

void Shark::reportState(nlohmann::json& out) const {
    out["Vx"] = Vx;
    out["Vy"] = Vy;
    out["flightDuration"] = flightDuration;
    out["elapse_time"] = elapse_time;
}

}  // namespace wakeline
