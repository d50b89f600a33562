#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "engine/core/scene_manager.h"

namespace wakeline {

class AssetDatabase;
class ComponentRegistry;
class GameObject;
class Runtime;
class Scene;
class Transform;

// Builds scenes and templates from their JSON files, strictly: an unknown component, field, id,
// asset or a wrong type is a ContentError naming the file, the JSON path and what was expected,
// and the scene does not start.
//
// Scene file:    {"objects": [object, ...]}
// Template file: {"object": object}
// object:        {"name": "Play", "id": "play", "active": true, "layer": 0,
//                 "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//                 "scale": [x, y, z],
//                 "components": [{"type": "Button", "id": "playButton", "enabled": true,
//                                 "fields": {"onClick": [...]}}],
//                 "children": [object, ...]}
//            or   {"template": "templates/coin.json", "name": ..., "id": ..., "active": ...,
//                  "layer": ..., "position": ..., "rotation": ..., "scale": ...}
//                 (a copy of a template, with its own placement).
// Only "name" is required. Ids are unique within their file; references name them:
// {"ref": "playButton"}, and {"template": "templates/coin.json"} names a template's root.
class ContentLoader final : public SceneSource {
  public:
    ContentLoader(Runtime& runtime, ComponentRegistry& registry, AssetDatabase& assets);
    ~ContentLoader() override;

    std::unique_ptr<SceneBuild> beginBuild(const SceneEntry& entry, Scene& target) override;

    // The root of a template file, loaded once into the runtime's template store.
    GameObject& loadTemplate(const std::string& contentPath);

    // content/build.json: {"scenes": [{"name": "Game", "file": "scenes/game.json"}, ...]}.
    std::vector<SceneEntry> readBuildList(const std::string& contentPath = "build.json");

    // Builds one object (and its children) from JSON into a scene, all at once (tests, tools).
    GameObject& buildObject(const nlohmann::json& object, Scene& target,
                            const std::string& nameForMessages, Transform* parent = nullptr);

    // How many objects one step of an asynchronous build creates.
    static constexpr int objectsPerStep = 48;

  private:
    friend class FileBuild;
    Runtime& runtime_;
    ComponentRegistry& registry_;
    AssetDatabase& assets_;
    std::unordered_map<std::string, Handle<GameObject>> templates_;
    std::vector<std::string> templatesInProgress_;
};

}  // namespace wakeline
