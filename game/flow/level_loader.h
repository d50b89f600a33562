#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/common/saved_keys.h"

namespace wakeline {

class LoadOperation;
class Text;

// Loads a scene by name in the background while `txt` counts the progress up in percent. Sits on
// the loading screen; the game is silent while it loads (the next scene's GameHandler turns the
// sound back on).
class LevelLoader final : public Behaviour {
  public:
    // Declared with the game's other key constants; the loader never touches the store.
    static constexpr std::string_view TotalCollection = savedKeys::totalCoins;

    Handle<Text> txt;

    static void reflect(TypeBuilder<LevelLoader>& type);

    // Levelname: the scene to load, by its name in the build list.
    void LoadLevel(std::string Levelname);

    // "LOADING " + percent + "%" for a load's progress (0..1, loading proper ends at 0.9):
    // progress / 0.9 clamped to [0, 1], times 100, rounded up.
    static std::string progressText(float progress);

  private:
    // SceneIndex is the scene's name.
    Routine LoadAsyc(std::string SceneIndex);
};

}  // namespace wakeline
