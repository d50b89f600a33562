#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Animator;
class Floater;
class PathFollower;
class Slider;
class VirtualJoystick;

// A rider that rides on its own: it chases the course's path follower, jumps on an upward swipe
// and slides on a downward one, and leans (layer 1 of its animation) with the virtual joystick
// while the steering area is touched. Simpler than the jet-ski rider: no ramps, spray toggling
// only around jumps, no sounds or livery; its fall leaves a ragdoll but neither moves the camera
// nor fails the level. The space key throws it off.
//
// Animation vocabulary: trigger "IsJumping", bool "IsSlide", layer 1's weight (the lean, 0..1)
// and the layer-0 clip "Jumping", whose first frames start the dive of the Floater on this
// object.
class PlayerController final : public Behaviour {
  public:
    enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    // The rider of this kind created last; empty once its scene is gone. Nothing relies on it.
    static inline Handle<PlayerController> Instance;

    Handle<Transform> m_Transform;  // moved along the course
    Handle<Animator> m_Animator;
    Handle<PathFollower> m_PathTracker;  // runs ahead along the course; the rider chases it
    Handle<Slider> m_Slider;             // shows the lean at the start
    Handle<VirtualJoystick> m_Joystick;  // its horizontal axis steers the lean
    bool IsFall = false;
    bool LevelStart = false;        // the rider has reached the follower, which now moves
    float Distance = 0;             // before the start: follower to rider, units
    Handle<Transform> Destination;  // end of the course
    float DestinationDistance = 0;  // after the start: follower to Destination, units
    float Speed = 0;                // units per second; 0 at the destination
    bool TouchStart = false;        // a touch is held on the steering area
    bool IsSliding = false;
    Swipe swipeDirection = Swipe::None;            // the last recognised swipe
    std::vector<Handle<Transform>> JumpPosition;   // 0 and 1: where the jump effects appear
    std::vector<Handle<GameObject>> JumpParticle;  // 0: the jump effect template
    std::vector<Handle<GameObject>> LoopParticle;  // continuous spray
    std::string ClipInfo;                          // the clip layer 0 plays this frame
    bool TempAction = false;    // the "Jumping" entry actions ran for this stretch of that clip
    Handle<Transform> Ragdoll;  // template of the body that replaces the rider

    static constexpr float turnRate = 15;      // of the remaining turn per second
    static constexpr float reachDistance = 1;  // units: follower caught up / destination reached
    static constexpr float throwSpeed = 7.5f;  // ragdoll parts along the rider's forward axis
    // |x| of a unit swipe below this is within 30 degrees of straight up or down.
    static constexpr float swipeConeHalfWidth = 0.5f;

    static void reflect(TypeBuilder<PlayerController>& type);

    void Move();
    void SetLayerWeight(float Weight);
    void SetSlide();
    void SetIdle();
    void RemoveSlide();
    void DetectSwipeInEditor();
    void OnTouchStart();
    void OnTouchEnd();
    void JumpParticleStart();
    void LoopParticleState(bool Values);
    // Direction is passed on to Die, which does not use it.
    void DeathAI(Vector3 Direction);
    void Die(Vector3 Direction);
    // World position and rotation of src onto dst; children are not visited.
    void CopyTransformsRecurse(Transform& src, Transform& dst);

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;
    void physicsStep() override;

  private:
    Routine Dive();
    void ApplyForce(Transform& target);
    void lean();
    void followCourse();

    float TargetValue = 0;       // lean set during the current touch
    float Middle = 0;            // lean when the current touch began
    bool OverrideLayer = false;  // the lean is held at 0 for a slide
    float SaveLayerWeight = 0;   // lean when the slide began
    Vector2 firstPressPos;       // screen pixels
    Vector2 secondPressPos;      // screen pixels
    Vector2 currentSwipe;        // unit direction of the last swipe
};

}  // namespace wakeline
