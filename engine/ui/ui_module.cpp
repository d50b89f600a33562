/*
 * Makes the interface components known to the context's registry under their names, then hands its
 * runtime the two systems the interface works with, a canvas list and an event system.
 */
#include "engine/ui/ui_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_binding.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace wakeline {

void registerUiModule(EngineContext& context) {
    ComponentRegistry& registry = context.registry;
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<RectMask>("RectMask");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Scrollbar>("Scrollbar");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<PointerBinding>("PointerBinding");
    // UiLayout::gather asks the runtime for this list to get the canvases in drawing order; a
    // runtime without it has its scenes walked instead.
    context.runtime.addSystem(std::make_unique<CanvasList>());
    context.runtime.addSystem(std::make_unique<EventSystem>(context.runtime));
}

}  // namespace wakeline
