#pragma once

namespace wakeline {

struct EngineContext;

// Adds the Input system to the runtime, also as its service: runtime.service<Input>().
void registerInputModule(EngineContext& context);

}  // namespace wakeline
