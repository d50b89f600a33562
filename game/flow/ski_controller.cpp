/*
 * Pulls the rider's rig along the course behind a path follower, and drives speed, engine sound
 * and wire from the phase of play. Each update picks the failed, completed or riding step from
 * GameHandler's flags; the step may change Speed, which is then handed to the follower and used by
 * Move to bring the rig after it. The touch methods only switch BoostSpeed, which the riding step
 * reads. On arrival the ride calls GameHandler::LevelComplete, whose flag changes the step from
 * the following frame on.
 */
#include "game/flow/ski_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/math/math_functions.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/progress_store.h"
#include "game/common/saved_keys.h"
#include "game/flow/game_handler.h"
#include "game/rider/animation_handler.h"
#include "game/wire/line.h"
#include "platform/path_follower.h"

namespace wakeline {

namespace {

// A pitch moved by the frame time (one unit per second) if it is beyond the limit.
void lowerPitchAbove(AudioSource& source, float floor, float deltaTime) {
    // The last step may pass the limit: 0.92 with a floor of 0.9 and a frame of 0.03 s ends at
    // 0.89 and stays there.
    if (source.pitch > floor) {
        source.pitch -= deltaTime;
    }
}
void raisePitchBelow(AudioSource& source, float ceiling, float deltaTime) {
    if (source.pitch < ceiling) {
        source.pitch += deltaTime;
    }
}

}  // namespace

void SkiController::reflect(TypeBuilder<SkiController>& type) {
    type.field("CameraParent", &SkiController::CameraParent)
        .field("m_PathTracker", &SkiController::m_PathTracker)
        .field("LevelStart", &SkiController::LevelStart)
        .field("Destination", &SkiController::Destination)
        .field("Distance", &SkiController::Distance)
        .field("DestinationDistance", &SkiController::DestinationDistance)
        .field("Speed", &SkiController::Speed)
        .field("MaxSpeed", &SkiController::MaxSpeed)
        .field("MinSpeed", &SkiController::MinSpeed)
        .field("DestinationReached", &SkiController::DestinationReached)
        .field("BoostSpeed", &SkiController::BoostSpeed)
        .field("EngineStart", &SkiController::EngineStart)
        .field("EngineLoop", &SkiController::EngineLoop)
        .field("SkiSound", &SkiController::SkiSound)
        .field("Characters", &SkiController::Characters)
        .field("CharacterID", &SkiController::CharacterID)
        .field("LineRender", &SkiController::LineRender)
        .field("PlayerController", &SkiController::PlayerController)
        .field("EndPoint", &SkiController::EndPoint)
        .field("WarpSpeed", &SkiController::WarpSpeed)
        .operation("OnTouchStart", &SkiController::OnTouchStart)
        .operation("OnTouchEnd", &SkiController::OnTouchEnd)
        .operation("EngineStarting", &SkiController::EngineStarting)
        .operation("EngineLooping", &SkiController::EngineLooping)
        .operation("GetCharacter", &SkiController::GetCharacter);
}

void SkiController::awake() {
    Instance = this;
    Current = this;
}

void SkiController::onDestroy() {
    if (Instance == this) {
        Instance.reset();
    }
    if (Current == this) {
        Current.reset();
    }
}

void SkiController::start() {
    // The chosen rider model first, so the rider found is the one inside it.
    GetCharacter();
    PlayerController = gameObject().getComponentInChildren<AnimationHandler>();
    if (PlayerController) {
        EndPoint = PlayerController->EndPoint;
    }
    if (LineRender) {
        LineRender->p2 = EndPoint;
    }
}

void SkiController::GetCharacter() {
    CharacterID = savedProgress(runtime()).getInt(savedKeys::selectedSkinIndex);
    for (std::size_t index = 0; index < Characters.size(); ++index) {
        if (Characters[index]) {
            // An index that matches no entry leaves all the models hidden.
            Characters[index]->setActive(static_cast<int>(index) == CharacterID);
        }
    }
}

void SkiController::OnTouchStart() {
    BoostSpeed = true;
}

void SkiController::OnTouchEnd() {
    BoostSpeed = false;
}

void SkiController::EngineStarting() {
    if (EngineStart && !EngineStart->isPlaying()) {
        EngineStart->play();
    }
}

void SkiController::EngineLooping() {
    if (EngineLoop && !EngineLoop->isPlaying()) {
        EngineLoop->play();
        // Set only when the loop starts, so a repeated call does not undo the volume ramp.
        EngineLoop->volume = 0.5f;
    }
    if (SkiSound && !SkiSound->isPlaying()) {
        SkiSound->play();
    }
}

void SkiController::rampEngineVolume(float target) {
    if (EngineLoop) {
        // The step is per frame, not per second, so the ramp's length depends on the frame rate.
        EngineLoop->volume = math::moveTowards(EngineLoop->volume, target, volumeStepPerFrame);
    }
}

void SkiController::update() {
    const GameHandler* game = GameHandler::Instance.get();
    if (game == nullptr || !game->StartGame) {
        return;
    }
    const float deltaTime = runtime().time().deltaTime;
    if (game->GameOver) {
        rideFailed(deltaTime);
    } else if (game->LevelCompleted) {
        rideCompleted(deltaTime);
    } else {
        ride(deltaTime);
    }
    if (m_PathTracker) {
        // The follower waits at its place until the rig has caught up, then runs at the rig's own
        // speed.
        m_PathTracker->speed = LevelStart ? Speed : 0;
    }
    Move();
    if (WarpSpeed) {
        WarpSpeed->setActive(BoostSpeed);
    }
}

// Speed is not changed here, so the follower and the rig go on at the speed they had.
void SkiController::rideFailed(float deltaTime) {
    rampEngineVolume(0.2f);
    if (SkiSound) {
        SkiSound->stop();
    }
    if (EngineLoop) {
        lowerPitchAbove(*EngineLoop, 0.9f, deltaTime);
    }
    if (LineRender) {
        if (auto* renderer = LineRender->gameObject().getComponent<LineRenderer>()) {
            renderer->setEnabled(false);
        }
        LineRender->gameObject().setActive(false);
    }
}

void SkiController::rideCompleted(float deltaTime) {
    rampEngineVolume(0.5f);
    if (EngineLoop) {
        lowerPitchAbove(*EngineLoop, 0.9f, deltaTime);
    }
    if (Speed > 0) {
        Speed -= stopDeceleration * deltaTime;
    } else {
        Speed = 0;
    }
}

void SkiController::ride(float deltaTime) {
    if (!m_PathTracker) {
        return;
    }
    const Vector3 followerPosition = m_PathTracker->transform().position();
    // The rig first closes in on the waiting follower at its present Speed. Coming within
    // catchUpDistance starts the follower in this same frame, and the speed and arrival logic from
    // the next one.
    if (!LevelStart) {
        Distance = Vector3::distance(followerPosition, transform().position());
        if (Distance < catchUpDistance) {
            LevelStart = true;
        }
        return;
    }
    DestinationDistance =
        Destination ? Vector3::distance(followerPosition, Destination->position()) : 0;
    // Without a Destination the distance reads 0, which would pass for an arrival, so the handle
    // is tested as well.
    if (Destination && DestinationDistance < arrivalDistance) {
        DestinationReached = true;
        if (GameHandler::Instance) {
            GameHandler::Instance->LevelComplete();
        }
    } else if (BoostSpeed) {
        rampEngineVolume(0.8f);
        if (EngineLoop) {
            raisePitchBelow(*EngineLoop, 1.6f, deltaTime);
        }
        if (SkiSound) {
            raisePitchBelow(*SkiSound, 1.25f, deltaTime);
        }
        // The last step may carry Speed above MaxSpeed for one frame; the next boosted frame sets
        // it back to the limit.
        if (Speed < MaxSpeed) {
            Speed += boostAcceleration * deltaTime;
        } else {
            Speed = MaxSpeed;
        }
    } else {
        rampEngineVolume(0.5f);
        if (SkiSound) {
            lowerPitchAbove(*SkiSound, 0.9f, deltaTime);
        }
        if (EngineLoop) {
            lowerPitchAbove(*EngineLoop, 0.9f, deltaTime);
        }
        // A Speed at or below MinSpeed is set to MinSpeed at once, without a ramp.
        if (Speed > MinSpeed) {
            Speed -= cruiseDeceleration * deltaTime;
        } else {
            Speed = MinSpeed;
        }
    }
}

void SkiController::Move() {
    if (!m_PathTracker) {
        return;
    }
    const float deltaTime = runtime().time().deltaTime;
    Transform& rig = transform();
    const Vector3 target = m_PathTracker->transform().position();
    const Vector3 toward = target - rig.position();
    const Vector3 direction = toward.normalized();
    // The rig's forward axis points against its travel: heading for +z gives a facing of (0, 0,
    // -1). Leaving out the height keeps it level on slopes.
    const Vector3 facing{-direction.x, 0, -direction.z};
    // With the rig on the follower, or straight above or below it, there is no direction to face
    // and the rotation stays.
    if (facing.lengthSquared() > 0) {
        rig.setRotation(Quaternion::lerp(rig.rotation(), Quaternion::lookRotation(facing),
                                         deltaTime * turnRate));
    }
    // moveTowards stops at the target, so a long frame does not carry the rig past the follower.
    rig.setPosition(Vector3::moveTowards(rig.position(), target, Speed * deltaTime));
}

}  // namespace wakeline
