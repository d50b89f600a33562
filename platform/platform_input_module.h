#pragma once

namespace wakeline {

struct EngineContext;

// The swipe detector (an engine system) and the VirtualJoystick widget. Needs the input and
// interface modules.
void registerPlatformInputModule(EngineContext& context);

}  // namespace wakeline
