#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/common/ride_rig.h"

namespace wakeline {

class AnimationHandler;
class AudioSource;
class Line;
class PathFollower;

// Moves the ride rig (the jet ski's root, carrying the rider) along the course. The rig chases
// the course's path follower, turning and moving towards it at Speed while setting the follower's
// speed every frame; holding the ride control accelerates to MaxSpeed, letting go slows to
// MinSpeed. It also shapes the engine and water sounds, shows the speed lines while accelerating,
// shows the rider model of the saved skin, hangs the tow line on the rider and reports the end of
// the course to GameHandler.
//
// One per ride rig; the one created last is `Instance` (empty once its scene is gone), and
// RideRig::Current. BoostSpeed is declared by RideRig, which the rider reads.
class SkiController final : public RideRig {
  public:
    static inline Handle<SkiController> Instance;

    Handle<Transform> CameraParent;
    Handle<PathFollower> m_PathTracker;
    bool LevelStart = false;
    Handle<Transform> Destination;
    float Distance = 0;
    float DestinationDistance = 0;
    float Speed = 0;
    float MaxSpeed = 0;
    float MinSpeed = 0;
    bool DestinationReached = false;
    Handle<AudioSource> EngineStart;
    Handle<AudioSource> EngineLoop;
    Handle<AudioSource> SkiSound;
    std::vector<Handle<GameObject>> Characters;
    int CharacterID = 0;
    Handle<Line> LineRender;
    Handle<AnimationHandler> PlayerController;
    Handle<Transform> EndPoint;
    Handle<GameObject> WarpSpeed;

    // Units per second per second.
    static constexpr float boostAcceleration = 20;
    static constexpr float cruiseDeceleration = 2.5f;
    static constexpr float stopDeceleration = 10;
    // Units: the rig has caught up / the follower has arrived.
    static constexpr float catchUpDistance = 1;
    static constexpr float arrivalDistance = 3;
    // The rig's turn towards the follower, per second.
    static constexpr float turnRate = 2.5f;
    // Engine-loop volume step per frame (not per second).
    static constexpr float volumeStepPerFrame = 0.05f;

    static void reflect(TypeBuilder<SkiController>& type);

    void OnTouchStart();
    void OnTouchEnd();
    void EngineStarting();
    void EngineLooping();
    void GetCharacter();
    void Move();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void rideFailed(float deltaTime);
    void rideCompleted(float deltaTime);
    void ride(float deltaTime);
    // The engine loop's volume moved one frame's step towards target, never past it.
    void rampEngineVolume(float target);
};

}  // namespace wakeline
