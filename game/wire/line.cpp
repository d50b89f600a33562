#include "game/wire/line.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"

namespace wakeline {

// The ends of the last redraw; the renderer samples them when it is read.
class Line::PendingWire final : public LinePositionSource {
  public:
    WireEnds ends;

    void fillPositions(std::vector<Vector3>& positions) const override {
        // Settings that give no wire leave positions empty, which empties the line.
        ends.sample(positions);
    }
};

void Line::reflect(TypeBuilder<Line>& type) {
    type.base<Catenary>().operation("UpdateRoute", &Line::UpdateRoute);
}

void Line::start() {
    lineRenderer = gameObject().getComponent<LineRenderer>();
}

void Line::onEnable() {
    if (beforeRenderSubscription_ != 0) {
        return;
    }
    // The handle, not this pointer: a line that goes without a disable hook can never be called.
    Handle<Line> self(this);
    beforeRenderSubscription_ = runtime().subscribeBeforeRender([self] {
        if (Line* line = self.get()) {
            line->UpdateRoute();
        }
    });
}

void Line::onDisable() {
    if (beforeRenderSubscription_ != 0) {
        runtime().unsubscribeBeforeRender(beforeRenderSubscription_);
        beforeRenderSubscription_ = 0;
    }
}

void Line::onPreRender() {
    Regenerate();
}

void Line::UpdateRoute() {
    Regenerate();
}

void Line::Regenerate() {
    LineRenderer* renderer = lineRenderer.get();
    if (renderer == nullptr) {
        return;
    }
    if (!pending_) {
        pending_ = std::make_shared<PendingWire>();
    }
    pending_->ends = currentEnds();
    renderer->setPositionsFrom(pending_);
}

}  // namespace wakeline
