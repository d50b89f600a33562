#pragma once

namespace wakeline {

struct EngineContext;

// Registers every engine and game module's components, asset loaders and systems, in the order
// their frame work must run.
void registerGameModules(EngineContext& context);

}  // namespace wakeline
