#pragma once

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"

namespace wakeline {

class Canvas;
class Runtime;

// The canvases that are enabled, so the layout finds them without visiting every object of the
// scenes each frame (a game scene holds thousands, almost all of them in the 3D world).
class CanvasList final : public EngineSystem {
  public:
    std::string_view name() const override { return "CanvasList"; }
    FrameStage stage() const override { return FrameStage::interface; }
    void add(Canvas& canvas);
    void remove(Canvas& canvas);

    // The outermost active canvases in drawing order: the loaded scenes in order, each in
    // hierarchy order (depth first, siblings in order). A canvas inside another is left to the
    // outer one's layout.
    std::vector<Canvas*> outermostInDrawingOrder(const Runtime& runtime) const;

  private:
    std::vector<Handle<Canvas>> canvases_;
};

}  // namespace wakeline
