#include "engine/animation/animation_module.h"

#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/json_cursor.h"
#include "engine/content/engine_context.h"

namespace wakeline {

namespace {

// How messages name an asset file: "content/animation/rider.json".
std::string nameForMessages(const std::filesystem::path& file, const AssetDatabase& assets) {
    return "content/" + file.lexically_relative(assets.root()).generic_string();
}

}  // namespace

void registerAnimationModule(EngineContext& context) {
    context.registry.add<Animator>("Animator");
    context.assets.addLoader<AnimationClip>(
        [](const std::filesystem::path& file, AssetDatabase& assets) {
            const std::string name = nameForMessages(file, assets);
            return std::make_shared<AnimationClip>(
                AnimationClip::fromJson(JsonCursor::parseFile(file, name), name));
        });
    // A graph's clips come through the database too, so each clip file is read once however
    // many graphs and states use it.
    context.assets.addLoader<AnimationGraph>([](const std::filesystem::path& file,
                                                AssetDatabase& assets) {
        const std::string name = nameForMessages(file, assets);
        const AnimationGraph::ClipLoader loadClip = [&assets](const std::string& contentPath) {
            return std::shared_ptr<const AnimationClip>(assets.load<AnimationClip>(contentPath));
        };
        return std::make_shared<AnimationGraph>(
            AnimationGraph::fromJson(JsonCursor::parseFile(file, name), name, loadClip));
    });
    context.runtime.addSystem(std::make_unique<AnimationSystem>());
}

}  // namespace wakeline
