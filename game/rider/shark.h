#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/child_lookup.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// A hazard that swims forward through the water. While its PlayerArea (on the same object) sees
// nothing it plays its attack animation at random intervals ("IsAttack" trigger on its
// animation controller); on first sighting of a hit zone it turns part of the way towards the
// rider, stays in attack mode for good and throws Granade on a ballistic arc if the rider is
// within 5 units. In attack mode, coming within 2 units of the rider knocks the rider off; the
// shark then dives out of sight. It does nothing before the level runs.
class PlayerArea;

class Shark : public Behaviour {
  public:
    Handle<Transform> Target;     // the rider; found once the level runs
    float Distance = 0;           // to Target, measured every frame while the level runs
    float Speed = 0;              // forward swimming, units per second
    float RandomTime = 0;         // length of the current idle interval, seconds
    float CurrentTime = 0;        // game time spent in the current idle interval, seconds
    Handle<Transform> Granade;    // the projectile
    float FiringAngle = 45;       // launch angle above the line of sight, degrees, in (0, 90)
    float ExplosionSpeed = 9.8f;  // the projectile's downward acceleration, units per s^2
    bool IsAttack = false;        // set at the first sighting, never cleared

    static constexpr float killDistance = 2;
    static constexpr float throwDistance = 5;
    static constexpr float hitDistance = 1;      // the flight ends this close to the rider
    static constexpr float turnRate = 15;        // towards the rider, per second of frame time
    static constexpr float diveHeight = -74.5f;  // local height after a kill

    static void reflect(TypeBuilder<Shark>& type);

    // The projectile sequence's working values.
    void reportState(nlohmann::json& out) const override;

  protected:
    void start() override;
    void update() override;
    void physicsStep() override;

  private:
    Routine SimulateProjectile();
    Routine SetPosition();
    void idle();
    void turnTowardsTarget();
    // The launch angle and gravity that give a real arc; anything else throws nothing.
    bool canThrow();

    float Vx = 0;  // along the projectile's own forward axis, units per second
    float Vy = 0;  // initial speed along its own up axis
    float flightDuration = 0;
    float elapse_time = 0;
    bool reportedBadThrow_ = false;
    ComponentLookup<PlayerArea> eyes_;
};

}  // namespace wakeline
