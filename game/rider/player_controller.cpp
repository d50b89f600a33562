/*
 * Runs a rider that chases a path follower, with swipes for jumping and sliding and a joystick for
 * leaning. Frame updates watch the animation clip, set the lean and measure distances; physics
 * steps pass the speed to the follower, move the rider and read swipes. The two halves meet in
 * shared fields: followCourse sets LevelStart and Speed, which physicsStep and Move use, and a
 * downward swipe sets IsSliding, which lean reads. A fall spawns a ragdoll, switches this object
 * off and throws the new body's parts forward.
 */
#include "game/rider/player_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/instantiate.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "game/rider/floater.h"
#include "game/rider/ragdoll_skin.h"
#include "platform/path_follower.h"
#include "platform/virtual_joystick.h"

namespace wakeline {

namespace {

// Without a current event system the pointer counts as being off the interface, so swipes still
// work.
bool pointerOverInterface() {
    const EventSystem* events = EventSystem::current();
    return events != nullptr && events->isPointerOverWidget();
}

}  // namespace

void PlayerController::reflect(TypeBuilder<PlayerController>& type) {
    type.field("m_Transform", &PlayerController::m_Transform)
        .field("m_Animator", &PlayerController::m_Animator)
        .field("m_PathTracker", &PlayerController::m_PathTracker)
        .field("m_Slider", &PlayerController::m_Slider)
        .field("m_Joystick", &PlayerController::m_Joystick)
        .field("IsFall", &PlayerController::IsFall)
        .field("LevelStart", &PlayerController::LevelStart)
        .field("Distance", &PlayerController::Distance)
        .field("Destination", &PlayerController::Destination)
        .field("DestinationDistance", &PlayerController::DestinationDistance)
        .field("Speed", &PlayerController::Speed)
        .field("TouchStart", &PlayerController::TouchStart)
        .field("IsSliding", &PlayerController::IsSliding)
        .field("swipeDirection", &PlayerController::swipeDirection)
        .field("JumpPosition", &PlayerController::JumpPosition)
        .field("JumpParticle", &PlayerController::JumpParticle)
        .field("LoopParticle", &PlayerController::LoopParticle)
        .field("ClipInfo", &PlayerController::ClipInfo)
        .field("TempAction", &PlayerController::TempAction)
        .field("Ragdoll", &PlayerController::Ragdoll)
        .operation("Move", &PlayerController::Move)
        .operation("SetLayerWeight", &PlayerController::SetLayerWeight)
        .operation("SetSlide", &PlayerController::SetSlide)
        .operation("SetIdle", &PlayerController::SetIdle)
        .operation("RemoveSlide", &PlayerController::RemoveSlide)
        .operation("DetectSwipeInEditor", &PlayerController::DetectSwipeInEditor)
        .operation("OnTouchStart", &PlayerController::OnTouchStart)
        .operation("OnTouchEnd", &PlayerController::OnTouchEnd)
        .operation("JumpParticleStart", &PlayerController::JumpParticleStart)
        .operation("LoopParticleState", &PlayerController::LoopParticleState);
}

void PlayerController::awake() {
    Instance = this;
}

void PlayerController::onDestroy() {
    // A newer rider may already have taken Instance in its awake; that one must not be cleared.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void PlayerController::start() {
    if (m_Slider && m_Animator) {
        m_Slider->setValue(m_Animator->getLayerWeight(1));
    }
}

void PlayerController::update() {
    // The name alone, into the string kept from the last frame: no list or copy per frame.
    ClipInfo = m_Animator ? m_Animator->currentClipName(0) : std::string_view();
    if (ClipInfo == "Jumping") {
        // TempAction makes the entry actions run once for each stretch of the clip; without it
        // every frame of the jump would start another dive.
        if (!TempAction) {
            LoopParticleState(false);
            startRoutine(Dive());
            TempAction = true;
        }
    } else {
        TempAction = false;
    }

    const Input* input = runtime().system<Input>();
    if (input != nullptr && input->getKeyDown(Key::space)) {
        Die(transform().forward());
    }

    lean();
    followCourse();
}

void PlayerController::lean() {
    if (!m_Animator) {
        return;
    }
    if (IsSliding) {
        // Only the first frame of a slide saves the lean; a later save would store the 0 set here
        // and lose it.
        if (!OverrideLayer) {
            SaveLayerWeight = m_Animator->getLayerWeight(1);
            SetLayerWeight(0);
            OverrideLayer = true;
        }
        return;
    }
    if (TouchStart) {
        const float axis = m_Joystick ? m_Joystick->horizontal() : 0.0f;
        // The joystick shifts the lean from where the touch began: Middle 0.6 with an axis of 0.7
        // gives 1.3, clamped to 1, and 0.3 with -0.5 gives 0.
        const float weight = std::clamp(Middle + axis, 0.0f, 1.0f);
        TargetValue = weight;
        SetLayerWeight(weight);
    } else {
        // A touch always starts from the lean it finds.
        Middle = m_Animator->getLayerWeight(1);
    }
    // A slide has just ended: its saved lean wins over this frame's touch.
    if (OverrideLayer) {
        SetLayerWeight(SaveLayerWeight);
        OverrideLayer = false;
    }
}

// Works in two phases. Until the follower is within reach, only Distance is measured; LevelStart
// then latches, and from the next frame on the distance to Destination is measured instead.
// Nothing in this class raises Speed again once it is zeroed there.
void PlayerController::followCourse() {
    if (!m_PathTracker) {
        return;
    }
    const Vector3 follower = m_PathTracker->transform().position();
    if (!LevelStart) {
        Distance = Vector3::distance(follower, transform().position());
        if (Distance < reachDistance) {
            LevelStart = true;
        }
    } else if (Destination) {
        DestinationDistance = Vector3::distance(follower, Destination->position());
        if (DestinationDistance < reachDistance) {
            Speed = 0;
        }
    }
}

void PlayerController::physicsStep() {
    if (m_PathTracker) {
        // The follower is held still until LevelStart, so the rider, which already moves at Speed,
        // can close the gap.
        m_PathTracker->speed = LevelStart ? Speed : 0;
    }
    Move();
    DetectSwipeInEditor();
}

// The turn is applied to this object's transform, the movement to m_Transform; if the latter is
// unset, the rider only turns.
void PlayerController::Move() {
    if (!m_PathTracker) {
        return;
    }
    const float step = runtime().time().deltaTime;
    const Vector3 follower = m_PathTracker->transform().position();
    Transform& self = transform();
    const Vector3 direction = (follower - self.position()).normalized();
    const Vector3 heading{direction.x, 0, direction.z};
    // Sitting on the follower (or straight above it) there is no heading to turn to; turning
    // towards "no rotation" instead would swing the rider round to face the world's +z.
    if (heading.lengthSquared() > 0) {
        // At a step of 0.02 s the blend is 15 * 0.02 = 0.3, so 30 percent of the remaining turn is
        // made.
        self.setRotation(
            Quaternion::lerp(self.rotation(), Quaternion::lookRotation(heading), turnRate * step));
    }
    if (m_Transform) {
        // Using this object's height keeps the follower's height out of the chase.
        const Vector3 target{follower.x, self.position().y, follower.z};
        m_Transform->setPosition(
            Vector3::moveTowards(m_Transform->position(), target, Speed * step));
    }
}

void PlayerController::DetectSwipeInEditor() {
    const Input* input = runtime().system<Input>();
    if (input == nullptr) {
        return;
    }
    if (input->pointerPressedThisFrame() && !pointerOverInterface()) {
        firstPressPos = input->pointerPosition();
    }
    if (!input->pointerReleasedThisFrame() || pointerOverInterface()) {
        return;
    }
    secondPressPos = input->pointerPosition();
    // A tap (no movement) normalises to (0, 0) and matches neither direction.
    currentSwipe = (secondPressPos - firstPressPos).normalized();
    // A swipe of (30, 100) pixels normalises to about (0.29, 0.96) and counts as up; (100, 100)
    // gives 0.71 for x and matches neither direction.
    const bool upright =
        -swipeConeHalfWidth < currentSwipe.x && currentSwipe.x < swipeConeHalfWidth;
    if (currentSwipe.y > 0 && upright) {
        swipeDirection = Swipe::Up;
        if (m_Animator) {
            m_Animator->setTrigger("IsJumping");
        }
    }
    if (currentSwipe.y < 0 && upright) {
        swipeDirection = Swipe::Down;
        SetSlide();
    }
}

void PlayerController::SetLayerWeight(float Weight) {
    if (m_Animator) {
        m_Animator->setLayerWeight(1, Weight);
    }
}

void PlayerController::SetSlide() {
    if (!m_Animator || m_Animator->getBool("IsSlide")) {
        return;
    }
    // Both flags are set together: IsSlide is the animation's, while IsSliding makes lean hold
    // layer 1 at 0.
    m_Animator->setBool("IsSlide", true);
    IsSliding = true;
}

// Ends a slide fully: clearing IsSliding lets lean restore the saved weight on its next run.
void PlayerController::SetIdle() {
    IsSliding = false;
    if (m_Animator && m_Animator->getBool("IsSlide")) {
        m_Animator->setBool("IsSlide", false);
    }
}

// Clears only the animation's flag. IsSliding stays as it was, so a lean held at 0 remains held
// until SetIdle is called.
void PlayerController::RemoveSlide() {
    if (m_Animator && m_Animator->getBool("IsSlide")) {
        m_Animator->setBool("IsSlide", false);
    }
}

void PlayerController::OnTouchStart() {
    TouchStart = true;
}

void PlayerController::OnTouchEnd() {
    TouchStart = false;
}

void PlayerController::JumpParticleStart() {
    if (!JumpParticle.empty() && JumpParticle[0]) {
        for (std::size_t place = 0; place < 2 && place < JumpPosition.size(); ++place) {
            if (const Transform* at = JumpPosition[place].get()) {
                instantiate(*JumpParticle[0], at->position(), at->rotation());
            }
        }
    }
    // Brings back the spray that update switched off when the jump clip began.
    LoopParticleState(true);
}

void PlayerController::LoopParticleState(bool Values) {
    for (const Handle<GameObject>& effect : LoopParticle) {
        if (effect) {
            effect->setActive(Values);
        }
    }
}

void PlayerController::DeathAI(Vector3 Direction) {
    Die(Direction);
}

// Without a Ragdoll template nothing happens and IsFall stays false. Otherwise the new body takes
// the rider's skin and pose before it is pushed; the pose comes from m_Transform when set,
// replacing the one given at creation.
void PlayerController::Die(Vector3 /*Direction*/) {
    if (!Ragdoll) {
        return;
    }
    IsFall = true;
    GameObject& body =
        instantiate(Ragdoll->gameObject(), transform().position(), transform().rotation());

    wearRiderSkin(body, gameObject());

    gameObject().setActive(false);
    if (m_Transform) {
        CopyTransformsRecurse(*m_Transform, body.transform());
    }
    ApplyForce(body.transform());
}

void PlayerController::CopyTransformsRecurse(Transform& src, Transform& dst) {
    dst.setPositionAndRotation(src.position(), src.rotation());
}

// Walks the hierarchy below target and pushes each rigid body found; target itself gets no push.
// As a velocity change, the push gives heavy and light parts the same 7.5 units per second.
void PlayerController::ApplyForce(Transform& target) {
    const Vector3 push =
        (m_Transform ? m_Transform->forward() : transform().forward()) * throwSpeed;
    for (Transform* child : target.children()) {
        if (Rigidbody* part = child->gameObject().getComponent<Rigidbody>()) {
            part->addForce(push, ForceMode::velocityChange);
        }
        ApplyForce(*child);
    }
}

Routine PlayerController::Dive() {
    // The floater on this object bobs with the large amplitude until the dive ends; overlapping
    // dives share its one flag, and the first to end clears it.
    Floater* floater = gameObject().getComponent<Floater>();
    if (floater != nullptr) {
        floater->JumpTrigger = true;
    }
    co_await waitSeconds(runtime().random().range(1.25f, 3.0f));
    // Looked up again because the floater may have been removed during the wait, which would leave
    // the earlier pointer dangling.
    if (Floater* still = gameObject().getComponent<Floater>()) {
        still->JumpTrigger = false;
    }
}

// Adds the private lean state, which reflect does not register.
void PlayerController::reportState(nlohmann::json& out) const {
    out["TargetValue"] = TargetValue;
    out["Middle"] = Middle;
    out["OverrideLayer"] = OverrideLayer;
    out["SaveLayerWeight"] = SaveLayerWeight;
}

}  // namespace wakeline
