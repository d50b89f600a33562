#pragma once

namespace wakeline {

struct EngineContext;

// The interface components (Canvas, RectTransform, Text, Image, Button, Slider, Scrollbar,
// ScrollRect, PointerBinding, RectMask) and the EventSystem. Needs the input module for pointer
// routing.
void registerUiModule(EngineContext& context);

}  // namespace wakeline
