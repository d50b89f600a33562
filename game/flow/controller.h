#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "game/common/kept_result.h"

namespace wakeline {

class AnimationHandler;
class Slider;
class SwipeDetector;

// On the steering pivot of the ride rig: turns the pivot about the vertical to the steering
// slider's angle (180 = centre), which swings the rider out to either side, and moves the
// camera anchor sideways, turned and rolled in proportion; closer and lower while accelerating.
// Upward swipes make the rider jump, downward ones slide.
class Controller : public Behaviour {
  public:
    Handle<Transform> CameraParent;  // the camera anchor, moved in its parent's frame
    float CameraValX = 0;            // sideways offset of the anchor
    float CameraVal = 0;             // yaw of the anchor, degrees
    float CameraValZ = 0;            // roll of the anchor, degrees
    Vector3 CameraPos;  // anchor target: y height, z distance; x unused (CameraValX instead)
    Vector3 CameraRot;  // only x: the anchor's pitch, degrees
    Handle<AnimationHandler> m_Animator;
    Handle<Slider> m_Slider;  // degrees around 180
    float Speed = 0;          // pivot easing rate; the anchor uses Speed / 1.25

    static constexpr float centre = 180;
    // Camera bands: at or above these while cruising, at or below the accelerating ones.
    static constexpr float cruisingHeight = 5;
    static constexpr float cruisingDistance = 28;
    static constexpr float acceleratingHeight = 3.5f;
    static constexpr float acceleratingDistance = 25;

    static void reflect(TypeBuilder<Controller>& type);

    void Move();

  protected:
    void update() override;
    void physicsStep() override;

  private:
    // The slider moves step towards the centre unless its value rounded down is already 180.
    void recentre(float step);

    bool TempAnim = false;  // the rider lookup has been done
    const SwipeDetector* swipes_ = nullptr;
    // What the pivot and the anchor turn towards: the slider rests for most steps, so these are
    // worked out again only when it (or the anchor's pitch) moves.
    KeptResult<Quaternion, 1> pivotAim_;
    KeptResult<Quaternion, 3> anchorAim_;
};

}  // namespace wakeline
