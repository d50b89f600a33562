#pragma once

namespace wakeline {

struct EngineContext;

// Adds the AudioSource component, the asset loader of WAV clips and the AudioSystem with its
// mixer.
void registerAudioModule(EngineContext& context);

}  // namespace wakeline
