#pragma once

#include <memory>

#include "engine/math/vector3.h"
#include "engine/physics/reference/level_layout.h"

namespace wakeline::reference {

// The level layout built straight on Bullet, the way a game without our layer would: one rigid
// body per layout body (a compound for several shapes), Bullet's constraints, default pair rules,
// no sleeping. Each step does what our layer's step does for the same world: the rider is placed,
// the floaters get their lift, the world steps once, the dynamic bodies' poses are read out and
// the touching contacts are counted from the manifolds. For benchmarks only.
class RawBulletLevel {
  public:
    explicit RawBulletLevel(const LevelLayout& layout);
    ~RawBulletLevel();
    RawBulletLevel(const RawBulletLevel&) = delete;
    RawBulletLevel& operator=(const RawBulletLevel&) = delete;

    void step(Vector3 riderPosition);
    // After the latest step.
    int touchingContactCount() const;
    Vector3 bodyPosition(int index) const;
    int overlapSphereCount(Vector3 center, float radiusUnits) const;
    bool raycast(Vector3 origin, Vector3 direction, float maxDistanceUnits) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace wakeline::reference
