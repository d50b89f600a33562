#pragma once

namespace wakeline {

struct EngineContext;

// The path follower and its curve, the chase and smooth-follow cameras, and the analytics kit
// (an engine system).
void registerPlatformModule(EngineContext& context);

}  // namespace wakeline
