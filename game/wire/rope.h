#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class LineRenderer;

// A straight rope: line positions 0 and 1 of m_Rope follow the world positions of Starting and
// Ending every frame, and the line is switched to world space each time, whatever the scene set.
// The line renderer is expected to hold two positions; a missing reference leaves its part
// undrawn.
class Rope : public Behaviour {
  public:
    Handle<LineRenderer> m_Rope;
    Handle<Transform> Starting;
    Handle<Transform> Ending;

    static void reflect(TypeBuilder<Rope>& type);

  protected:
    void start() override;
    void update() override;

  private:
    void placeEnds(LineRenderer& rope) const;
};

}  // namespace wakeline
