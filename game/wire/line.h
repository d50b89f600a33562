#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/wire/catenary.h"

namespace wakeline {

class LineRenderer;

// The tow line: a Catenary that builds no mesh but re-samples its sag from the anchors' current
// positions just before every render, while enabled, and draws the samples (world coordinates)
// with the line renderer of its object. The number of points follows the distance between the
// ends. Disabling it (or deactivating its object) stops the redraws and leaves the last points;
// enabling it again resumes them on the next frame.
//
// A wire that cannot be sampled (an anchor missing, bad settings) empties the line rather than
// leaving a stale one in the air.
class Line : public Catenary {
  public:
    static void reflect(TypeBuilder<Line>& type);

    void UpdateRoute();
    // Samples and draws the line; no mesh is built.
    void Regenerate() override;

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onPreRender() override;

  private:
    Handle<LineRenderer> lineRenderer;
    // Reused every frame so a steady line allocates nothing.
    std::vector<Vector3> points_;
    int beforeRenderSubscription_ = 0;
};

}  // namespace wakeline
