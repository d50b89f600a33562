#pragma once

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Marks a hit zone: a collider of the rider's body that collects stacks, nudges floating objects
// and dies on obstacles. Ramps, view cones and tutorial triggers recognise the rider by it.
class HitDetection : public Behaviour {
  public:
    // This zone is the head: its sphere collider shrinks while the rider slides.
    bool Head = false;

    static constexpr float headRadius = 0.125f;
    static constexpr float slidingHeadRadius = 0.06f;

    static void reflect(TypeBuilder<HitDetection>& type);

  protected:
    void update() override;
    void onCollisionBegin(const Collision& collision) override;
};

}  // namespace wakeline
