#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "engine/core/scene_manager.h"
#include "engine/reflect/contexts.h"
#include "engine/reflect/instantiate.h"

namespace wakeline {

class AssetDatabase;
class ComponentRegistry;
class GameObject;
class Runtime;
class Scene;
class Transform;

// Builds scenes and templates from their JSON files, strictly: an unknown component, field, id,
// asset or a wrong type is a ContentError naming the file, the JSON path and what was expected,
// and the scene does not start. Each file is read and parsed once per run; a template is built
// once into the runtime's template store and every instance is a copy of that.
//
// Scene file:    {"objects": [object, ...]}
// Template file: {"object": object}
// object:        {"name": "Play", "id": "play", "active": true, "layer": 0,
//                 "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//                 "scale": [x, y, z],
//                 "components": [{"type": "Button", "id": "playButton", "enabled": true,
//                                 "fields": {"onClick": [...]}}],
//                 "children": [object, ...]}
//            or an instance of a template file, everything but "template" optional:
//                 {"template": "templates/rig.json", "name": ..., "id": "rig", "active": ...,
//                  "layer": ..., "position": ..., "rotation": ..., "scale": ...,
//                  "overrides": {"<child path>": override, ...},
//                  "addComponents": [component, ...], "addChildren": [object, ...]}
// child path:    names from the instance's root down, "" for the root itself:
//                 "SteeringPivot/Handle"; "Coin[2]" is the third child named Coin (a name that
//                 several children share needs the index).
// override:      {"name": ..., "id": ..., "active": ..., "layer": ..., "position": ...,
//                 "rotation": ..., "scale": ...,
//                 "components": {"<Type>" or "<Type>[i]": {"id": ..., "enabled": ...,
//                                                         "fields": {"<field>": value}}},
//                 "addComponents": [component, ...], "addChildren": [object, ...]}
//                 An overridden field takes the new value whole (a list is replaced), except a
//                 record, which keeps the fields the override does not name. Child paths and
//                 types name the template as written, before any override renames something.
// Only "name" is required of a plain object. Ids are unique within their file; references name
// them: {"ref": "playButton"}, and {"template": "templates/coin.json"} names a template's root.
// An instance with an id also lends this file the ids inside its template, prefixed with its
// own: {"ref": "rig.cameraParent"}, and deeper, {"ref": "level0.rig.cameraParent"}. Values in
// overrides and added parts are read as this file's own, so their references reach into the
// instance that way or out to any object of the file.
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

    // How many objects one step of an asynchronous build creates, copies of templates included
    // (a copy is made whole, and the steps after it wait until the budget has caught up). The
    // game scene loads over about one and a half seconds at 30 frames a second.
    static constexpr int objectsPerStep = 104;

  private:
    friend class FileBuild;
    Runtime& runtime_;
    ComponentRegistry& registry_;
    AssetDatabase& assets_;
    // A built template: its root in the store and the ids of its file, which stay valid while
    // the root lives.
    struct LoadedTemplate {
        Handle<GameObject> root;
        std::vector<std::pair<std::string, ReferenceTarget>> ids;
        std::size_t objectCount = 0;
        // How to copy it, worked out on its first copy; every load copies it again.
        mutable CopyPlan plan;
    };
    const LoadedTemplate& loadTemplateFile(const std::string& contentPath);
    struct FlatFile;
    // The walk of a scene file made from this parse, if nothing it depends on changed since.
    std::shared_ptr<FlatFile> keptFlatFile(
        const std::string& file, const std::shared_ptr<const nlohmann::json>& document) const;
    // The parsed file: parsed once per run, again only if its text has changed.
    std::shared_ptr<const nlohmann::json> document(const std::string& contentPath);
    struct ParsedFile {
        std::string text;
        std::shared_ptr<const nlohmann::json> parsed;
    };

    std::unordered_map<std::string, LoadedTemplate> templates_;
    std::unordered_map<std::string, ParsedFile> documents_;
    // Scene files walked once into their objects, kept while their parse and templates stay.
    std::unordered_map<std::string, std::shared_ptr<FlatFile>> flatFiles_;
    std::size_t templateBuilds_ = 0;
    std::vector<std::string> templatesInProgress_;
};

}  // namespace wakeline
