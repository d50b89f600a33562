/*
 * Silences the game, restores normal time and loads a scene by name through a routine that updates
 * the percent text once a frame.
 */
#include "game/flow/level_loader.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/math/math_functions.h"
#include "engine/ui/text.h"

namespace wakeline {

void LevelLoader::reflect(TypeBuilder<LevelLoader>& type) {
    type.field("txt", &LevelLoader::txt).operation("LoadLevel", &LevelLoader::LoadLevel);
}

std::string LevelLoader::progressText(float progress) {
    // A progress of 0.45 gives 0.45 / 0.9 = 0.5 and so 50%; 0.9 already reads 100%.
    const float fraction = math::clamp01(progress / 0.9f);
    return "LOADING " + std::to_string(math::ceilToInt(fraction * 100)) + "%";
}

void LevelLoader::LoadLevel(std::string Levelname) {
    if (txt) {
        txt->text = "LOADING 0%";
    }
    runtime().setMasterVolume(0);
    // A game frozen by a time scale of 0 would otherwise stay frozen through the load.
    runtime().setTimeScale(1);
    startRoutine(LoadAsyc(std::move(Levelname)));
}

Routine LevelLoader::LoadAsyc(std::string SceneIndex) {
    const std::shared_ptr<LoadOperation> operation = runtime().scenes().loadSceneAsync(SceneIndex);
    while (operation && !operation->isDone() && !operation->hasFailed()) {
        if (txt) {
            txt->text = progressText(operation->progress());
        }
        co_await nextFrame();
    }
}

}  // namespace wakeline
