#include "engine/content/content_loader.h"

#include <algorithm>
#include <set>

#include "engine/content/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/content_error.h"
#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/contexts.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/instantiate.h"

namespace wakeline {

namespace {

const std::set<std::string> objectKeys = {"name",     "id",       "active", "layer",
                                          "position", "rotation", "scale",  "components",
                                          "children", "template"};
const std::set<std::string> componentKeys = {"type", "id", "enabled", "fields"};

}  // namespace

// One file being built into a scene: objects in slices, then references, then checks.
class FileBuild final : public SceneBuild, public ReadContext {
  public:
    FileBuild(ContentLoader& loader, std::string file, Scene& target, Transform* parent)
        : loader_(loader), file_(std::move(file)), target_(target), parent_(parent) {}

    const std::string& file() const override { return file_; }

    void setDocument(nlohmann::json document) {
        document_ = std::move(document);
        parsed_ = true;
    }

    // Scene files list their roots under "objects", templates give one under "object".
    void flattenDocument(bool isTemplate) {
        if (!document_.is_object()) {
            fail("", "expected a JSON object, found " + describeJson(document_));
        }
        const std::string key = isTemplate ? "object" : "objects";
        for (const auto& [name, _] : document_.items()) {
            if (name != key) {
                fail("/" + name, std::string("unknown key; a ") +
                                     (isTemplate ? "template" : "scene") + " file holds \"" + key +
                                     "\"");
            }
        }
        if (!document_.contains(key)) {
            fail("", "missing \"" + key + "\"");
        }
        if (isTemplate) {
            flatten(document_[key], "/object", -1);
        } else {
            const nlohmann::json& roots = document_[key];
            if (!roots.is_array()) {
                fail("/objects", "expected a list of objects, found " + describeJson(roots));
            }
            for (std::size_t index = 0; index < roots.size(); ++index) {
                flatten(roots[index], "/objects/" + std::to_string(index), -1);
            }
        }
    }

    void flattenSingle(const nlohmann::json& object) {
        document_ = object;
        parsed_ = true;
        flatten(document_, "", -1);
    }

    float step() override {
        if (!parsed_) {
            setDocument(
                parseContentJson(readFileText(loader_.assets_.resolve(file_), file_), file_));
            flattenDocument(false);
            return 0.1f;
        }
        const std::size_t end =
            std::min(entries_.size(), created_.size() + ContentLoader::objectsPerStep);
        while (created_.size() < end) {
            createEntry(created_.size());
        }
        if (created_.size() == entries_.size() && !finished_) {
            resolveAll();
            finished_ = true;
        }
        return entries_.empty() ? 1.0f
                                : 0.1f +
                                      0.85f * static_cast<float>(created_.size()) /
                                          static_cast<float>(entries_.size()) +
                                      (finished_ ? 0.05f : 0.0f);
    }
    bool isFinished() const override { return finished_; }

    void runToEnd() {
        while (!finished_) {
            step();
        }
    }
    GameObject* firstRoot() const { return created_.empty() ? nullptr : created_.front(); }

    void resolveLater(const nlohmann::json& value, const std::string& jsonPath,
                      std::function<std::string(const ReferenceTarget&)> assign) override {
        const bool isRef = value.is_object() && value.size() == 1 &&
                           (value.contains("ref") || value.contains("template"));
        if (!isRef || !value.begin()->is_string()) {
            fail(jsonPath,
                 "expected a reference {\"ref\": id} or {\"template\": path} or null, "
                 "found " +
                     describeJson(value));
        }
        references_.push_back(Reference{value.contains("ref"), value.begin()->get<std::string>(),
                                        jsonPath, std::move(assign)});
    }

    void afterResolve(std::function<void()> check) override { checks_.push_back(std::move(check)); }

    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path,
                                    const std::string& jsonPath) override {
        try {
            return loader_.assets_.load(type, path);
        } catch (const ContentError& error) {
            fail(jsonPath, error.what());
        }
    }

  private:
    struct Entry {
        const nlohmann::json* json;
        std::string path;
        int parent;
    };
    struct Reference {
        bool isId;
        std::string name;
        std::string path;
        std::function<std::string(const ReferenceTarget&)> assign;
    };

    void flatten(const nlohmann::json& object, const std::string& path, int parent) {
        if (!object.is_object()) {
            fail(path, "expected an object, found " + describeJson(object));
        }
        const int index = static_cast<int>(entries_.size());
        entries_.push_back(Entry{&object, path, parent});
        if (object.contains("children")) {
            const nlohmann::json& children = object["children"];
            if (object.contains("template")) {
                fail(path + "/children", "a template copy takes its children from the template");
            }
            if (!children.is_array()) {
                fail(path + "/children",
                     "expected a list of objects, found " + describeJson(children));
            }
            for (std::size_t child = 0; child < children.size(); ++child) {
                flatten(children[child], path + "/children/" + std::to_string(child), index);
            }
        }
    }

    template <class T>
    T read(const nlohmann::json& json, const std::string& path) {
        T value{};
        FieldCodec<T>::read(value, json, *this, path);
        return value;
    }

    void addId(const nlohmann::json& json, const std::string& path, ReferenceTarget target) {
        const std::string id = read<std::string>(json, path);
        if (!ids_.emplace(id, target).second) {
            fail(path, "the id \"" + id + "\" is used twice in this file");
        }
    }

    void createEntry(std::size_t index) {
        const Entry& entry = entries_[index];
        const nlohmann::json& json = *entry.json;
        for (const auto& [key, _] : json.items()) {
            if (!objectKeys.count(key)) {
                fail(entry.path + "/" + key, "unknown key of an object");
            }
        }
        Transform* parent = entry.parent < 0
                                ? parent_
                                : &created_[static_cast<std::size_t>(entry.parent)]->transform();
        GameObject* object = nullptr;
        if (json.contains("template")) {
            const std::string templatePath =
                read<std::string>(json["template"], entry.path + "/template");
            GameObject* original = nullptr;
            try {
                original = &loader_.loadTemplate(templatePath);
            } catch (const ContentError& error) {
                fail(entry.path + "/template", error.what());
            }
            object = &copyObject(*original, target_, parent, loader_.registry_);
            object->setActive(false);  // woken below, once its placement is set
            if (json.contains("name")) {
                object->setName(read<std::string>(json["name"], entry.path + "/name"));
            }
            wantedActive_.push_back(original->activeSelf());
        } else {
            if (!json.contains("name")) {
                fail(entry.path, "an object needs a \"name\"");
            }
            object = &target_.createObject(read<std::string>(json["name"], entry.path + "/name"),
                                           parent, false);
            wantedActive_.push_back(true);
        }
        created_.push_back(object);
        if (json.contains("active")) {
            wantedActive_.back() = read<bool>(json["active"], entry.path + "/active");
        }
        if (json.contains("layer")) {
            const int layer = read<int>(json["layer"], entry.path + "/layer");
            if (layer < 0 || layer > 31) {
                fail(entry.path + "/layer",
                     "expected a layer 0..31, found " + std::to_string(layer));
            }
            object->setLayer(layer);
        }
        Transform& transform = object->transform();
        if (json.contains("position")) {
            transform.setLocalPosition(read<Vector3>(json["position"], entry.path + "/position"));
        }
        if (json.contains("rotation")) {
            transform.setLocalRotation(
                read<Quaternion>(json["rotation"], entry.path + "/rotation"));
        }
        if (json.contains("scale")) {
            transform.setLocalScale(read<Vector3>(json["scale"], entry.path + "/scale"));
        }
        if (json.contains("id")) {
            addId(json["id"], entry.path + "/id", ReferenceTarget{object, nullptr});
        }
        if (json.contains("components")) {
            if (json.contains("template")) {
                fail(entry.path + "/components",
                     "a template copy takes its components from the template");
            }
            const nlohmann::json& components = json["components"];
            if (!components.is_array()) {
                fail(entry.path + "/components",
                     "expected a list of components, found " + describeJson(components));
            }
            for (std::size_t component = 0; component < components.size(); ++component) {
                createComponent(*object, components[component],
                                entry.path + "/components/" + std::to_string(component));
            }
        }
    }

    void createComponent(GameObject& object, const nlohmann::json& json, const std::string& path) {
        if (!json.is_object()) {
            fail(path, "expected a component object, found " + describeJson(json));
        }
        for (const auto& [key, _] : json.items()) {
            if (!componentKeys.count(key)) {
                fail(path + "/" + key, "unknown key of a component");
            }
        }
        if (!json.contains("type")) {
            fail(path, "a component needs a \"type\"");
        }
        const std::string typeName = read<std::string>(json["type"], path + "/type");
        const ComponentType* type = loader_.registry_.find(typeName);
        if (type == nullptr || !type->create) {
            fail(path + "/type", "unknown component type \"" + typeName + "\"");
        }
        Component& component = object.addComponent(type->create());
        if (json.contains("id")) {
            addId(json["id"], path + "/id", ReferenceTarget{&object, &component});
        }
        if (json.contains("enabled")) {
            const bool enabled = read<bool>(json["enabled"], path + "/enabled");
            if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                behaviour->setEnabled(enabled);
            } else if (!enabled) {
                fail(path + "/enabled", typeName + " cannot be disabled");
            }
        }
        if (json.contains("fields")) {
            const nlohmann::json& fields = json["fields"];
            if (!fields.is_object()) {
                fail(path + "/fields",
                     "expected an object of field values, found " + describeJson(fields));
            }
            for (const auto& [name, value] : fields.items()) {
                const FieldInfo* field = type->findField(name);
                if (field == nullptr) {
                    fail(path + "/fields/" + name, typeName + " has no field \"" + name + "\"");
                }
                field->read(component, value, *this, path + "/fields/" + name);
            }
        }
    }

    void resolveAll() {
        for (const Reference& reference : references_) {
            ReferenceTarget target;
            if (reference.isId) {
                auto found = ids_.find(reference.name);
                if (found == ids_.end()) {
                    fail(reference.path, "no object or component has the id \"" + reference.name +
                                             "\" in this file");
                }
                target = found->second;
            } else {
                try {
                    target.object = &loader_.loadTemplate(reference.name);
                } catch (const ContentError& error) {
                    fail(reference.path, error.what());
                }
            }
            const std::string error = reference.assign(target);
            if (!error.empty()) {
                fail(reference.path, error);
            }
        }
        for (const auto& check : checks_) {
            check();
        }
        // Only now, with every field in place, do objects take their active flags; in a live
        // scene this is when they wake.
        for (std::size_t index = 0; index < created_.size(); ++index) {
            if (entries_[index].parent >= 0) {
                created_[index]->setActive(wantedActive_[index]);
            }
        }
        for (std::size_t index = 0; index < created_.size(); ++index) {
            if (entries_[index].parent < 0) {
                created_[index]->setActive(wantedActive_[index]);
            }
        }
    }

    ContentLoader& loader_;
    std::string file_;
    Scene& target_;
    Transform* parent_;
    nlohmann::json document_;
    bool parsed_ = false;
    bool finished_ = false;
    std::vector<Entry> entries_;
    std::vector<GameObject*> created_;
    std::vector<bool> wantedActive_;
    std::unordered_map<std::string, ReferenceTarget> ids_;
    std::vector<Reference> references_;
    std::vector<std::function<void()>> checks_;
};

ContentLoader::ContentLoader(Runtime& runtime, ComponentRegistry& registry, AssetDatabase& assets)
    : runtime_(runtime), registry_(registry), assets_(assets) {}

ContentLoader::~ContentLoader() = default;

std::unique_ptr<SceneBuild> ContentLoader::beginBuild(const SceneEntry& entry, Scene& target) {
    return std::make_unique<FileBuild>(*this, entry.file.generic_string(), target, nullptr);
}

GameObject& ContentLoader::loadTemplate(const std::string& contentPath) {
    const std::string key = std::filesystem::path(contentPath).lexically_normal().generic_string();
    // A handle, not a pointer: emptying the template store (unloading everything) must make
    // the next use load the file again.
    if (auto found = templates_.find(key); found != templates_.end()) {
        if (GameObject* cached = found->second.get()) {
            return *cached;
        }
    }
    if (std::find(templatesInProgress_.begin(), templatesInProgress_.end(), key) !=
        templatesInProgress_.end()) {
        throw ContentError(key + ": the template contains itself");
    }
    templatesInProgress_.push_back(key);
    Scene& store = runtime_.scenes().templateScene();
    FileBuild build(*this, key, store, nullptr);
    try {
        build.setDocument(parseContentJson(readFileText(assets_.resolve(key), key), key));
        build.flattenDocument(true);
        build.runToEnd();
    } catch (const ContentError&) {
        templatesInProgress_.pop_back();
        if (GameObject* partial = build.firstRoot()) {
            runtime_.destroyImmediate(*partial);
        }
        throw;
    }
    templatesInProgress_.pop_back();
    GameObject* root = build.firstRoot();
    templates_[key] = Handle<GameObject>(root);
    return *root;
}

std::vector<SceneEntry> ContentLoader::readBuildList(const std::string& contentPath) {
    const nlohmann::json document =
        parseContentJson(readFileText(assets_.resolve(contentPath), contentPath), contentPath);
    auto fail = [&](const std::string& path, const std::string& message) {
        throw ContentError(contentPath + ": " + path + ": " + message);
    };
    if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array()) {
        fail("/", "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
    }
    std::vector<SceneEntry> entries;
    const nlohmann::json& scenes = document["scenes"];
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const nlohmann::json& scene = scenes[index];
        const std::string path = "/scenes/" + std::to_string(index);
        if (!scene.is_object() || !scene.contains("name") || !scene["name"].is_string() ||
            !scene.contains("file") || !scene["file"].is_string() || scene.size() != 2) {
            fail(path, "expected {\"name\": text, \"file\": text}, found " + describeJson(scene));
        }
        entries.push_back(
            SceneEntry{scene["name"].get<std::string>(), scene["file"].get<std::string>()});
    }
    return entries;
}

GameObject& ContentLoader::buildObject(const nlohmann::json& object, Scene& target,
                                       const std::string& nameForMessages, Transform* parent) {
    FileBuild build(*this, nameForMessages, target, parent);
    try {
        build.flattenSingle(object);
        build.runToEnd();
    } catch (const ContentError&) {
        if (GameObject* partial = build.firstRoot()) {
            runtime_.destroyImmediate(*partial);
        }
        throw;
    }
    return *build.firstRoot();
}

}  // namespace wakeline
