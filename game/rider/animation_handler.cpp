/*
 * Runs the rider from frame to frame and carries out its stunts and its fall. Each update reads
 * the playing clip first, then switches the spray, eases height and tilt, and last passes steering
 * and boost to the animator. Stunt requests arrive between those steps as calls that set animator
 * triggers and bools; Parabola, OnRamp and IsSliding carry their state into the per-frame work. A
 * fall replaces the rider with a ragdoll and deactivates the rider's own object.
 */
#include "game/rider/animation_handler.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/instantiate.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui/slider.h"
#include "game/common/level_play.h"
#include "game/common/ride_rig.h"
#include "game/rider/contact.h"
#include "game/rider/floater.h"
#include "game/rider/livery.h"
#include "game/rider/ragdoll.h"
#include "game/rider/ragdoll_skin.h"
#include "platform/chase_camera.h"
#include "platform/smooth_follow.h"

namespace wakeline {

void AnimationHandler::reflect(TypeBuilder<AnimationHandler>& type) {
    type.field("m_Animator", &AnimationHandler::m_Animator)
        .field("m_Slider", &AnimationHandler::m_Slider)
        .field("Speed", &AnimationHandler::Speed)
        .field("BlendSpeed", &AnimationHandler::BlendSpeed)
        .field("IsSliding", &AnimationHandler::IsSliding)
        .field("ClipInfo", &AnimationHandler::ClipInfo)
        .field("TempAction", &AnimationHandler::TempAction)
        .field("JumpParticle", &AnimationHandler::JumpParticle)
        .field("LoopParticle", &AnimationHandler::LoopParticle)
        .field("SmokeWhiteParticle", &AnimationHandler::SmokeWhiteParticle)
        .field("EndPoint", &AnimationHandler::EndPoint)
        .field("GetJetTextures", &AnimationHandler::GetJetTextures)
        .field("WaterJetSkiL", &AnimationHandler::WaterJetSkiL)
        .field("WaterJetSkiHandleL", &AnimationHandler::WaterJetSkiHandleL)
        .field("WaterJetSkiR", &AnimationHandler::WaterJetSkiR)
        .field("WaterJetSkiHandleR", &AnimationHandler::WaterJetSkiHandleR)
        .field("IsFall", &AnimationHandler::IsFall)
        .field("Ragdoll", &AnimationHandler::Ragdoll)
        .field("JumpSource", &AnimationHandler::JumpSource)
        .field("JumpClip", &AnimationHandler::JumpClip)
        .field("Parabola", &AnimationHandler::Parabola)
        .field("OnRamp", &AnimationHandler::OnRamp)
        .field("Float", &AnimationHandler::Float)
        .operation("JetTexture", &AnimationHandler::JetTexture)
        .operation("SetLayerWeight", &AnimationHandler::SetLayerWeight)
        .operation("SetJumping", &AnimationHandler::SetJumping)
        .operation("SetSlide", &AnimationHandler::SetSlide)
        .operation("SetIdle", &AnimationHandler::SetIdle)
        .operation("RemoveSlide", &AnimationHandler::RemoveSlide)
        .operation("Action", &AnimationHandler::Action)
        .operation("SetFlipping", &AnimationHandler::SetFlipping)
        .operation("ResetAction", &AnimationHandler::ResetAction)
        .operation("ResetParabola", &AnimationHandler::ResetParabola)
        .operation("GroundDetect", &AnimationHandler::GroundDetect)
        .operation("JumpParticleStart", &AnimationHandler::JumpParticleStart)
        .operation("LoopParticleState", &AnimationHandler::LoopParticleState)
        .operation("SmokeParticleState", &AnimationHandler::SmokeParticleState);
}

void AnimationHandler::awake() {
    Instance = this;
}

void AnimationHandler::onDestroy() {
    // A newer rider may already have taken over Instance in its awake; clearing it regardless
    // would lose that one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AnimationHandler::start() {
    JetTexture();
}

void AnimationHandler::update() {
    const LevelPlay* game = LevelPlay::Current.get();
    const bool running = game != nullptr && game->StartGame;
    const bool completed = game != nullptr && game->LevelCompleted;

    // The name alone, into the string kept from the last frame: no list or copy per frame.
    ClipInfo = m_Animator ? m_Animator->currentClipName(0) : std::string_view();

    // Outside play the spray is forced off every frame, so a JumpParticleStart in that time lasts
    // until the next update at most.
    if (!running || completed) {
        LoopParticleState(false);
    } else if (!TempStart) {
        // Done once per rider. Repeating it each frame would undo the switch-off made for the
        // "Jumping" clip below; after that, JumpParticleStart brings the spray back.
        LoopParticleState(true);
        TempStart = true;
    }

    easeHeightAndTilt(runtime().time().deltaTime);

    if (ClipInfo == "Jumping") {
        // Without this latch every frame of the clip would start another Dive. Any other clip arms
        // it again.
        if (!TempAction) {
            LoopParticleState(false);
            startRoutine(Dive());
            TempAction = true;
        }
    } else {
        TempAction = false;
    }

    updateParameters();

    const Input* input = runtime().system<Input>();
    if (input != nullptr && input->getKeyDown(Key::keypadEnter)) {
        Action();
    }
}

// Climbing is linear, 3.5 * 0.02 = 0.07 units in a 20 ms frame. The lerps instead take a share of
// what is left, 5 * 0.02 = 10% for the ramp tilt, so they slow down as they near their goal.
void AnimationHandler::easeHeightAndTilt(float deltaSeconds) {
    Transform& self = transform();
    if (Parabola && OnRamp) {
        self.setPosition(self.position() + Vector3{0, rampClimbSpeed * deltaSeconds, 0});
        self.setLocalRotation(Quaternion::lerp(
            self.localRotation(), Quaternion::fromEuler(rampTiltDegrees, 0, 0), 5 * deltaSeconds));
    } else if (!Parabola) {
        const Vector3 position = self.position();
        // x and z are their own targets, so only the height moves. A 20 ms frame closes 3 * 0.02 =
        // 6% of the gap to ridingHeight.
        self.setPosition(
            Vector3::lerp(position, {position.x, ridingHeight, position.z}, 3 * deltaSeconds));
        self.setLocalRotation(
            Quaternion::lerp(self.localRotation(), Quaternion::identity(), 6 * deltaSeconds));
    }
    // Airborne off a ramp (Parabola without OnRamp) the animation alone moves the rider.
}

void AnimationHandler::updateParameters() {
    const LevelPlay* game = LevelPlay::Current.get();
    // After completion the boost blend fades towards 0 and the animator gets the centred lean 0.5
    // whatever the slider says. The early return leaves the Speed field at its last steering
    // value.
    if (game != nullptr && game->LevelCompleted) {
        SetLayerWeight(riddenLayerWeight);
        BlendSpeed = BlendSpeed + (0 - BlendSpeed) * boostBlendFactor;
        if (m_Animator) {
            m_Animator->setFloat(m_BlendParameter, BlendSpeed);
            m_Animator->setFloat(m_SpeedParameter, 0.5f);
        }
        return;
    }
    // Without a slider its centre stands in: (180 - 168) / 24 = 0.5, neither side.
    const float slider = m_Slider ? m_Slider->value() : 180;
    Speed = (slider - 168) / 24;
    const RideRig* ski = RideRig::Current.get();
    const float target = ski != nullptr && ski->BoostSpeed ? 1.0f : 0.0f;
    // Closes a fifth of the gap per call: with boost held from 0 the blend goes 0.2, 0.36, 0.488
    // and never passes 1.
    BlendSpeed = BlendSpeed + (target - BlendSpeed) * boostBlendFactor;
    if (m_Animator) {
        m_Animator->setFloat(m_SpeedParameter, Speed);
        m_Animator->setFloat(m_BlendParameter, BlendSpeed);
    }
    // Slider values below 174 or above 186 count as leaning; exactly 174 gives 0.25 and does not.
    // Layer 1 is then silenced, as it is during a slide.
    const bool leaning = IsSliding || Speed < 0.25f || Speed > 0.75f;
    SetLayerWeight(leaning ? 0.0f : riddenLayerWeight);
}

void AnimationHandler::JetTexture() {
    const std::array renderers{&WaterJetSkiL, &WaterJetSkiHandleL, &WaterJetSkiR,
                               &WaterJetSkiHandleR};
    paintLivery(*this, GetJetTextures, renderers);
}

// updateParameters sets this weight every frame, so a value given from elsewhere holds until the
// next update.
void AnimationHandler::SetLayerWeight(float Weight) {
    if (m_Animator) {
        m_Animator->setLayerWeight(1, Weight);
    }
}

void AnimationHandler::playJumpSound() {
    // The empty list must leave here, since the random index below needs at least one clip to
    // choose from.
    if (JumpClip.empty() || !JumpSource) {
        return;
    }
    const int index = runtime().random().index(static_cast<int>(JumpClip.size()));
    JumpSource->playOneShot(JumpClip[index], 1);
}

void AnimationHandler::setRandomFlip() {
    if (m_Animator) {
        m_Animator->setFloat("FlipID", static_cast<float>(runtime().random().range(1, 3)));
    }
}

// A flip for use away from ramps, refused while Parabola is set. Unlike SetFlipping it neither
// reads nor sets IsDive, so it does not wait for ResetAction.
void AnimationHandler::SetJumping() {
    if (Parabola) {
        return;
    }
    playJumpSound();
    // Chosen before the trigger is set, so the transition it starts already sees the new FlipID.
    setRandomFlip();
    if (m_Animator) {
        m_Animator->setTrigger("IsFlipping");
    }
    SmokeParticleState(false);
}

void AnimationHandler::Action() {
    setRandomFlip();
    SetFlipping();
    SmokeParticleState(false);
}

// IsDive works as a lock: it is set together with the trigger and cleared by ResetAction, so a
// second request during a flip causes neither sound nor trigger.
void AnimationHandler::SetFlipping() {
    if (!m_Animator || m_Animator->getBool("IsDive")) {
        return;
    }
    playJumpSound();
    m_Animator->setTrigger("IsFlipping");
    m_Animator->setBool("IsDive", true);
}

// Ends the flip begun by SetFlipping and makes the next one possible. The bounce and the white
// spray are restored even when there is no animator.
void AnimationHandler::ResetAction() {
    if (m_Animator) {
        m_Animator->setBool("IsDive", false);
    }
    startRoutine(Dive());
    SmokeParticleState(true);
    if (m_Animator) {
        m_Animator->setFloat("FlipID", 0);
    }
}

void AnimationHandler::ResetParabola() {
    Parabola = false;
}

// A request over a ramp or during a running slide is dropped whole, leaving IsSliding and the
// white spray as they are.
void AnimationHandler::SetSlide() {
    if (Parabola || !m_Animator || m_Animator->getBool("IsSlide")) {
        return;
    }
    m_Animator->setBool("IsSlide", true);
    IsSliding = true;
    SmokeParticleState(false);
}

// The flag and the spray are reset before the animator is asked, so this also completes a slide
// whose bool RemoveSlide has already cleared.
void AnimationHandler::SetIdle() {
    IsSliding = false;
    SmokeParticleState(true);
    if (m_Animator && m_Animator->getBool("IsSlide")) {
        m_Animator->setBool("IsSlide", false);
    }
}

// Ends the slide for the animator alone. IsSliding stays set, so updateParameters keeps layer 1 at
// weight 0 until SetIdle.
void AnimationHandler::RemoveSlide() {
    if (m_Animator && m_Animator->getBool("IsSlide")) {
        m_Animator->setBool("IsSlide", false);
    }
}

Routine AnimationHandler::Dive() {
    // Overlapping dives share the one flag: the first to end clears it.
    if (Float) {
        Float->JumpTrigger = true;
    }
    co_await waitSeconds(runtime().random().range(1.25f, 2.0f));
    // The floater may have gone during the wait of 1.25 to 2 seconds, so the handle is tested
    // again.
    if (Float) {
        Float->JumpTrigger = false;
    }
}

void AnimationHandler::GroundDetect() {
    if (!JumpParticle.empty() && JumpParticle[0]) {
        // The offset follows the world axes, not the rider's heading: a rider at (2, 0, 10) puts
        // both copies at (2, 1, 10.25).
        const Vector3 position = transform().position() + Vector3{0, 1, 0.25f};
        const Quaternion rotation = Quaternion::fromEuler(-90, 0, 0);
        for (int copy = 0; copy < 2; ++copy) {
            instantiate(*JumpParticle[0], position, rotation, &transform());
        }
    }
    if (LevelPlay* game = LevelPlay::Current.get()) {
        game->StartRain();
    }
}

void AnimationHandler::JumpParticleStart() {
    LoopParticleState(true);
}

void AnimationHandler::LoopParticleState(bool Values) {
    for (const Handle<GameObject>& effect : LoopParticle) {
        if (effect) {
            effect->setActive(Values);
        }
    }
}

void AnimationHandler::SmokeParticleState(bool Values) {
    for (const Handle<GameObject>& effect : SmokeWhiteParticle) {
        if (effect) {
            effect->setActive(Values);
        }
    }
}

void AnimationHandler::onCollisionBegin(const Collision& collision) {
    GameObject& other = touchedObject(collision);
    if (other.layer() != obstacleLayer || IsFall) {
        return;
    }
    // The vector runs from the rider to the obstacle, so the body flies on in the direction of the
    // hit: an obstacle 3 units ahead along z gives (0, 0, 1).
    Die((other.transform().position() - transform().position()).normalized());
}

void AnimationHandler::DeathAI(Vector3 Direction) {
    Die(Direction);
}

// Without a ragdoll template nothing happens: IsFall stays false, the rider stays active and the
// level is not failed.
void AnimationHandler::Die(Vector3 Direction) {
    if (!Ragdoll) {
        return;
    }
    IsFall = true;
    GameObject& body =
        instantiate(Ragdoll->gameObject(), transform().position(), transform().rotation());

    wearRiderSkin(body, gameObject());

    if (Camera* camera = Camera::main()) {
        GameObject& cameraObject = camera->gameObject();
        if (ChaseCamera* chase = cameraObject.getComponent<ChaseCamera>()) {
            chase->setEnabled(false);
        }
        if (SmoothFollow* follow = cameraObject.getComponent<SmoothFollow>()) {
            follow->setEnabled(true);
            // Inside this class the member Ragdoll hides the type of that name, hence the
            // qualified name. A body without the component leaves the camera with an empty target.
            const wakeline::Ragdoll* ragdoll = body.getComponent<wakeline::Ragdoll>();
            follow->target = ragdoll != nullptr ? ragdoll->CameraTarget : Handle<Transform>();
        }
    }

    gameObject().setActive(false);
    if (LevelPlay* game = LevelPlay::Current.get()) {
        game->LevelFailed();
    }
    // Both calls still read this rider's transform, so neither the deactivation nor LevelFailed
    // may destroy the rider on the spot.
    CopyTransformsRecurse(transform(), body.transform());
    ApplyForce(body.transform(), Direction);
}

void AnimationHandler::CopyTransformsRecurse(Transform& src, Transform& dst) {
    dst.setPositionAndRotation(src.position(), src.rotation());
}

// Pushes the rigid bodies below target, at any depth, but not one on target itself. A velocity
// change ignores mass, so all parts leave equally fast: with direction (0, 0, 1) and an upright
// rider each gains (0, 2.5, 7.5).
void AnimationHandler::ApplyForce(Transform& target, Vector3 Direction) {
    const Vector3 lift = transform().up() * throwLift;
    for (Transform* child : target.children()) {
        if (Rigidbody* body = child->gameObject().getComponent<Rigidbody>()) {
            body->addForce(Direction * throwSpeed, ForceMode::velocityChange);
            body->addForce(lift, ForceMode::velocityChange);
        }
        ApplyForce(*child, Direction);
    }
}

// TempStart is not among the reflected fields, so it is reported here.
void AnimationHandler::reportState(nlohmann::json& out) const {
    out["TempStart"] = TempStart;
}

}  // namespace wakeline
