#pragma once

#include <cstddef>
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
    // The canvas Runtime::findObjectOfType<Canvas>() finds, without visiting every object: the
    // one on the first active object in the loaded scenes' order, each scene in creation order.
    // A canvas counts once its enable hook has run (inside an activation's hooks, a canvas
    // whose object is being activated may not count yet).
    Canvas* firstActive(const Runtime& runtime) const;

  private:
    std::vector<Handle<Canvas>> canvases_;
    // The ordering's scratch, kept for its capacity: the canvases' sort keys lie one after the
    // other in keys_.
    struct Keyed {
        Canvas* canvas = nullptr;
        std::size_t keyBegin = 0;
        std::size_t keyEnd = 0;
    };
    mutable std::vector<int> keys_;
    mutable std::vector<Keyed> keyed_;
};

// The first active canvas: from the runtime's CanvasList, else by a walk of the loaded scenes.
Canvas* findActiveCanvas(const Runtime& runtime);

}  // namespace wakeline
