/*
 * Connects sound to the engine context: a component type for the registry, a clip loader for the
 * assets and a system for the runtime.
 */
#include "engine/audio/audio_module.h"

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/engine_context.h"

namespace wakeline {

void registerAudioModule(EngineContext& context) {
    context.registry.add<AudioSource>("AudioSource");
    context.assets.addLoader<AudioClip>(
        [](const std::filesystem::path& file, AssetDatabase& assets) {
            // The clip's name is its path below the asset root with forward slashes, such as
            // content/sfx/hit.wav for sfx/hit.wav under the root.
            return AudioClip::loadFromFile(
                file, "content/" + file.lexically_relative(assets.root()).generic_string());
        });
    context.assets.decodeAheadFiles<AudioClip>(".wav");
    context.runtime.addSystem(std::make_unique<AudioSystem>(context.runtime));
}

}  // namespace wakeline
