#pragma once

#include <memory>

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
// Each redraw takes the ends and settings as they are then, but the points are worked out only
// when the line renderer's positions are next read, so they are exactly what an immediate
// sampling gives, and a frame that nobody draws costs no sampling.
//
// A wire that cannot be sampled (an anchor missing, bad settings) empties the line rather than
// leaving a stale one in the air.
class Line : public Catenary {
  public:
    static void reflect(TypeBuilder<Line>& type);

    void UpdateRoute();
    // Takes the ends for the line renderer to sample on its next read; no mesh is built.
    void Regenerate() override;

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onPreRender() override;

  private:
    class PendingWire;

    Handle<LineRenderer> lineRenderer;
    // Refilled every redraw and shared with the renderer, so a steady line allocates nothing.
    std::shared_ptr<PendingWire> pending_;
    int beforeRenderSubscription_ = 0;
};

}  // namespace wakeline
