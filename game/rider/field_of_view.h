#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class PhysicsSystem;

// Eyes for an object (a shark): five times a second it lists the rider's hit zones that lie
// within viewRadius, strictly inside the cone of viewAngle around the forward axis, and not
// hidden behind an obstacle. Readers use visibleTargets directly.
//
// Masks are bit sets of physics layers in content, as integers (layer 9 alone is 512, layer 0
// alone is 1, -1 is every layer).
class PlayerArea : public Behaviour {
  public:
    // The finder created last; nothing depends on it.
    static inline Handle<PlayerArea> Instance;

    float viewRadius = 0;  // world units
    float viewAngle = 0;   // full opening angle of the cone, degrees
    int targetMask = 0;    // layers searched for hit zones
    int obstacleMask = 0;  // layers that block the view
    // The latest scan; emptied when the component is disabled.
    std::vector<Handle<Transform>> visibleTargets;

    static constexpr float scanPeriodSeconds = 0.2f;

    static void reflect(TypeBuilder<PlayerArea>& type);

    void FindVisibleTargets();
    // Horizontal unit direction for an angle about the vertical: 0 is world +z when global, the
    // object's own horizontal forward when not. For drawing the cone.
    Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

  protected:
    void awake() override;
    void start() override;
    void onDisable() override;

  private:
    // Scans every delay seconds of game time for as long as the object stays active; the first
    // scan comes one delay after the start.
    Routine FindTargetsWithDelay(float delay);
    bool isListed(const Transform& target) const;

    const PhysicsSystem* physics_ = nullptr;
};

}  // namespace wakeline
