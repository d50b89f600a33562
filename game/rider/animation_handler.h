#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator_parameter.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Animator;
class AudioClip;
class AudioSource;
class Floater;
class MeshRenderer;
class Slider;
class Texture2D;

// The rider standing on the jet ski, and the one place its stunts live: it turns steering, boost
// and stunt requests into animation parameters, plays the jump sounds, switches the spray on and
// off, eases its height and tilt while riding and on ramps, paints the jet skis in the selected
// livery and, when knocked off, turns into a ragdoll, hands the camera to it and fails the level.
//
// Animation vocabulary: floats "Speed" (lean), "Blend" (boost), "FlipID" (1..3 for a flip, 0 after
// a ramp flip); trigger "IsFlipping"; bools "IsDive" (ramp flip running), "IsSlide"; layer 1's
// weight (0 or 0.075); and the layer-0 clip "Jumping", whose first frames start the dive bounce.
class AnimationHandler : public Behaviour {
  public:
    // The rider of the running level; set when the rider is created.
    static inline Handle<AnimationHandler> Instance;

    Handle<Animator> m_Animator;
    Handle<Slider> m_Slider;  // steering; centre 180
    float Speed = 0;          // lean: 0 at slider 168, 1 at 192, not clamped
    float BlendSpeed = 0;     // smoothed boost blend, 0..1
    bool IsSliding = false;   // from SetSlide until SetIdle
    std::string ClipInfo;     // the clip layer 0 plays this frame
    bool TempAction = false;  // the "Jumping" entry actions ran for this stretch of that clip
    std::vector<Handle<GameObject>> JumpParticle;        // element 0: the landing splash template
    std::vector<Handle<GameObject>> LoopParticle;        // the ride's continuous spray
    std::vector<Handle<GameObject>> SmokeWhiteParticle;  // white spray hidden during stunts
    Handle<Transform> EndPoint;                          // where the tow line ends
    std::vector<std::shared_ptr<Texture2D>> GetJetTextures;  // one per livery index
    Handle<MeshRenderer> WaterJetSkiL;
    Handle<MeshRenderer> WaterJetSkiHandleL;
    Handle<MeshRenderer> WaterJetSkiR;
    Handle<MeshRenderer> WaterJetSkiHandleR;
    bool IsFall = false;        // knocked off; no second death follows
    Handle<Transform> Ragdoll;  // template of the body that replaces the rider
    Handle<AudioSource> JumpSource;
    std::vector<std::shared_ptr<AudioClip>> JumpClip;  // at least one
    bool Parabola = false;  // on or over a ramp, from the touch until ResetParabola
    bool OnRamp = false;    // a hit zone touches a ramp right now
    Handle<Floater> Float;  // bobs the jet ski; JumpTrigger driven by the dive

    static constexpr float rampClimbSpeed = 3.5f;   // units per second while on a ramp
    static constexpr float rampTiltDegrees = -6;    // nose up about local x
    static constexpr float ridingHeight = -0.025f;  // world height eased to while riding
    static constexpr float riddenLayerWeight = 0.075f;
    static constexpr float boostBlendFactor = 0.2f;  // per frame, not per second
    static constexpr float throwSpeed = 7.5f;        // ragdoll parts along the hit direction
    static constexpr float throwLift = 2.5f;         // and along the rider's up axis

    static void reflect(TypeBuilder<AnimationHandler>& type);

    void JetTexture();
    void SetLayerWeight(float Weight);
    void SetJumping();
    void SetSlide();
    void SetIdle();
    void RemoveSlide();
    void Action();
    void SetFlipping();
    void ResetAction();
    void ResetParabola();
    void GroundDetect();
    void JumpParticleStart();
    void LoopParticleState(bool Values);
    void SmokeParticleState(bool Values);
    // Direction: unit vector the rider is thrown along.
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
    void onCollisionBegin(const Collision& collision) override;

  private:
    Routine Dive();
    void ApplyForce(Transform& target, Vector3 Direction);
    void playJumpSound();
    void setRandomFlip();
    void easeHeightAndTilt(float deltaSeconds);
    void updateParameters();

    bool TempStart = false;  // the ride's spray was switched on at the start of play
    // Set every frame, so looked up once rather than by name each time.
    AnimatorParameter m_SpeedParameter{"Speed"};
    AnimatorParameter m_BlendParameter{"Blend"};
};

}  // namespace wakeline
