/*
 * Turns the steering slider's value into the turn of the pivot and the pose of the camera anchor.
 * update passes swipes to the rider, moves the slider back to centre and holds CameraPos within
 * the cruising or boosting band; physicsStep calls Move, which eases the transforms towards those
 * targets. The two share the slider and CameraPos.
 */
#include "game/flow/controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/slider.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"
#include "platform/swipe_detector.h"

namespace wakeline {

void Controller::reflect(TypeBuilder<Controller>& type) {
    type.field("CameraParent", &Controller::CameraParent)
        .field("CameraValX", &Controller::CameraValX)
        .field("CameraVal", &Controller::CameraVal)
        .field("CameraValZ", &Controller::CameraValZ)
        .field("CameraPos", &Controller::CameraPos)
        .field("CameraRot", &Controller::CameraRot)
        .field("m_Animator", &Controller::m_Animator)
        .field("m_Slider", &Controller::m_Slider)
        .field("Speed", &Controller::Speed)
        .operation("Move", &Controller::Move);
}

void Controller::recentre(float step) {
    if (!m_Slider) {
        return;
    }
    const float value = m_Slider->value();
    // Values from 180 up to but not including 181 count as centred. Both steps in use are below 1,
    // so the slider cannot jump over that range and swing back and forth.
    if (std::floor(value) == centre) {
        return;
    }
    m_Slider->setValue(value > centre ? value - step : value + step);
}

void Controller::update() {
    const GameHandler* game = GameHandler::Instance.get();
    const bool started = game != nullptr && game->StartGame;
    const bool completed = game != nullptr && game->LevelCompleted;

    if (started && !completed) {
        // Kept once found: the runtime's systems stay for its whole life.
        if (swipes_ == nullptr) {
            swipes_ = runtime().system<SwipeDetector>();
        }
        const SwipeDetector* swipes = swipes_;
        if (swipes != nullptr && m_Animator) {
            if (swipes->isSwipeUp() || swipes->isSwipeUpLeft() || swipes->isSwipeUpRight()) {
                m_Animator->SetJumping();
            }
            if (swipes->isSwipeDown()) {
                m_Animator->SetSlide();
            }
        }
    }
    // Runs once, on the first started frame, and replaces an m_Animator set beforehand. TempAnim
    // is set even when nothing is found, so the search is not repeated.
    if (!TempAnim && started) {
        m_Animator = gameObject().getComponentInChildren<AnimationHandler>();
        TempAnim = true;
    }
    if (completed) {
        // Without boost the recentring further down adds its 0.5, making up to 0.75 a frame; with
        // boost only this 0.25 applies.
        recentre(0.25f);
    }
    const SkiController* ski = SkiController::Instance.get();
    if (ski != nullptr && ski->BoostSpeed) {
        if (CameraPos.z > acceleratingDistance) {
            CameraPos.z = acceleratingDistance;
        }
        if (CameraPos.y > acceleratingHeight) {
            CameraPos.y = acceleratingHeight;
        }
        // Leaving here spares the slider the 0.5 pull to centre and keeps the cruising minimums
        // from undoing the caps above.
        return;
    }
    recentre(0.5f);
    if (CameraPos.y < cruisingHeight) {
        CameraPos.y = cruisingHeight;
    }
    if (CameraPos.z < cruisingDistance) {
        CameraPos.z = cruisingDistance;
    }
}

void Controller::physicsStep() {
    const AnimationHandler* rider = AnimationHandler::Instance.get();
    if (rider != nullptr && rider->IsFall) {
        return;
    }
    const GameHandler* game = GameHandler::Instance.get();
    // LevelCompleted counts too, so pivot and camera follow the slider while it recentres after
    // the finish.
    if (game != nullptr && (game->StartGame || game->LevelCompleted)) {
        Move();
    }
}

void Controller::Move() {
    const float step = runtime().time().deltaTime;
    const float slider = m_Slider ? m_Slider->value() : centre;
    CameraValX = (slider - centre) / 10 * 3;
    const Quaternion& pivotAim =
        pivotAim_.get({slider}, [slider] { return Quaternion::angleAxis(slider, Vector3::up()); });
    // Covers a share of the remaining angle: Speed 5 and a step of 0.02 give a tenth per call.
    transform().setLocalRotation(
        Quaternion::lerp(transform().localRotation(), pivotAim, Speed * step));
    const AnimationHandler* rider = AnimationHandler::Instance.get();
    // This drift lasts only until the next update, which lifts the height to at least 5 when
    // cruising or cuts it to at most 3.5 when boosting.
    if (rider != nullptr && rider->Parabola) {
        if (CameraPos.y < cruisingHeight) {
            CameraPos.y += step;
        }
    } else if (CameraPos.y > acceleratingHeight) {
        CameraPos.y -= step;
    }
    // The yaw turns half as far as the slider, the opposite way: 180 gives 180, 200 gives -15 +
    // 185 = 170. At 200 the sideways offset is 6 and the roll 8.
    CameraVal = (slider - 170) / -10 * 5 + 185;
    CameraValZ = (slider - centre) / 10 * 4;
    if (!CameraParent) {
        return;
    }
    const float anchorRate = Speed / 1.25f * step;
    CameraParent->setLocalPosition(Vector3::lerp(
        CameraParent->localPosition(), {CameraValX, CameraPos.y, CameraPos.z}, anchorRate));
    // The key must list every value the lambda reads; one left out could change and still return
    // the old rotation.
    const Quaternion& anchorAim = anchorAim_.get({CameraRot.x, CameraVal, CameraValZ}, [this] {
        return Quaternion::fromEuler(CameraRot.x, CameraVal, CameraValZ);
    });
    CameraParent->setLocalRotation(
        Quaternion::lerp(CameraParent->localRotation(), anchorAim, anchorRate));
}

}  // namespace wakeline
