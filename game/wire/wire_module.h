#pragma once

namespace wakeline {

struct EngineContext;

// Adds Catenary, Line and Rope to the component registry under those names.
void registerWireModule(EngineContext& context);

}  // namespace wakeline
