#include "game/wire/line.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"

namespace wakeline {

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
    // Settings that give no wire leave points_ empty, which empties the line.
    sampleWirePoints(points_);
    if (LineRenderer* renderer = lineRenderer.get()) {
        drawPoints(*renderer, points_);
    }
}

}  // namespace wakeline
