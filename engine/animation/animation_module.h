#pragma once

namespace wakeline {

struct EngineContext;

// Adds the Animator component, the asset loaders of animation graphs and clips (JSON files under
// content/, see AnimationGraph and AnimationClip) and the AnimationSystem that advances animators.
void registerAnimationModule(EngineContext& context);

}  // namespace wakeline
