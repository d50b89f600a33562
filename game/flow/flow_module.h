#pragma once

namespace wakeline {

struct EngineContext;

// GameHandler, SkiController and LevelLoader.
void registerFlowModule(EngineContext& context);

}  // namespace wakeline
