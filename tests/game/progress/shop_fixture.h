#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/engine_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"

namespace wakeline::testing {

// What the shipped shop templates charge for a skin, in coins.
inline constexpr int skinPrice = 300;

// One row of the purchase tables: the balance before buying and whether the skin is bought.
struct PurchaseCase {
    const char* name;
    int coins;
    bool bought;
};

// An engine with the interface, animation, ad network, ads, flow, rider, progress and shop
// modules over a scratch content folder that links the real animation, templates, textures and
// materials, and a fresh saved-progress file. The shop scenes are a small level menu:
//  - the ad manager and the scene's ad actions (a loaded banner shows itself);
//  - "Canvas/MainPanel", the main menu with its popup;
//  - the shipped shop template's objects laid out under the canvas (as a level scene does, with
//    MainPanel pointing at the menu and the split panels' AD at the ad actions);
//  - "Rig", the ride rig with one rider model per skin ("Rig/Model<i>"), and on it "Rig/Rider"
//    with the four jet-ski meshes the livery paints.
class ShopFixture : public ::testing::Test {
  protected:
    static constexpr float frame = 1.0f / 30;

    std::filesystem::path contentRoot = scratchContent();
    EngineContext engine{contentRoot};
    ProgressStore store{contentRoot / "saved" / "progress.txt"};

    ShopFixture();
    ~ShopFixture() override;

    // Loads the menu with the template at templatePath (under content/) inlined; fails the test
    // when it does not load. Runs no frame.
    void loadShop(const std::string& templatePath);
    GameObject& find(const std::string& path) const;
    template <class T>
    T& component(const std::string& path) const {
        T* found = find(path).getComponent<T>();
        if (found == nullptr) {
            ADD_FAILURE() << path << " has no such component";
            throw std::runtime_error("missing component");
        }
        return *found;
    }
    bool shown(const std::string& path) const { return find(path).activeInHierarchy(); }
    void runFrames(int count);
    // A press and release on the centre of a widget, each in a frame of its own.
    void tap(const std::string& path);
    // The banner the ad network shows now.
    int visibleBanners() const;

    Runtime& runtime() { return engine.runtime; }

  private:
    static std::filesystem::path scratchContent();
};

}  // namespace wakeline::testing
