/*
 * Builds JSON scene and template files into game objects. A FileBuild first walks the parsed file
 * into a flat list of entries, then creates the objects in slices, and at the end resolves
 * references, runs checks and sets active flags. Templates met on the way are built to the end at
 * once in a scene of their own, and each instance copies from there. ContentLoader keeps parsed
 * files, walks and templates between loads; a walk is used again only while its parse and the
 * templates behind it are unchanged.
 */
#include "engine/content/content_loader.h"

#include <algorithm>
#include <deque>
#include <set>

#include "engine/content/asset_database.h"
#include "engine/content/instance_lookup.h"
#include "engine/core/behaviour.h"
#include "engine/core/content_error.h"
#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/contexts.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/instantiate.h"

namespace wakeline {

namespace {

// createEntry picks between this set and the next by whether the object has a "template" key.
const std::set<std::string> objectKeys = {"name",     "id",    "active",     "layer",   "position",
                                          "rotation", "scale", "components", "children"};
const std::set<std::string> instanceKeys = {"template",  "name",          "id",         "active",
                                            "layer",     "position",      "rotation",   "scale",
                                            "overrides", "addComponents", "addChildren"};
// An override changes an object the template already has, so it takes neither "template" nor
// "children"; new children come through "addChildren".
const std::set<std::string> overrideKeys = {"name",          "id",         "active", "layer",
                                            "position",      "rotation",   "scale",  "components",
                                            "addComponents", "addChildren"};
const std::set<std::string> componentKeys = {"type", "id", "enabled", "fields"};
// There is no "type" here: the key the override stands under says which component is meant.
const std::set<std::string> componentOverrideKeys = {"id", "enabled", "fields"};

// The key alone decides, whatever its value. A value that is not a string is left for
// loadTemplateOf to meet when it reads the path.
bool isInstance(const nlohmann::json& object) {
    return object.contains("template");
}

// The value under key in a JSON object, or null: one look-up where contains() and [] make two.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    // On a value that is not an object find() gives end(), so the result is null there too. The
    // pointer leads into the parsed document and lives no longer than it.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Counts the root itself and everything below it: a root with two children, one of which has a
// child of its own, gives 1 + 1 + 2 = 4.
std::size_t countObjects(const GameObject& root) {
    std::size_t count = 1;
    for (const Transform* child : root.transform().children()) {
        count += countObjects(child->gameObject());
    }
    return count;
}

}  // namespace

// A file walked into the objects it makes, in creation order: worked out once per version of
// the file and shared by every build of it.
struct ContentLoader::FlatFile {
    // One object or template instance of the file. Its pointers lead into the parse held by
    // document and into the loader's templates, so an entry is of use only as long as both are
    // there.
    struct Entry {
        const nlohmann::json* json;
        std::string path;
        // Index of an earlier entry, or -1 for a root of the file.
        int parent;
        // Set for a child added by an override: the child path inside the parent instance.
        const std::string* innerPath;
        // Objects it makes: one, or all those of the template it copies.
        std::size_t objectCount;
        // The template an instance copies, as it was when the file was walked.
        const LoadedTemplate* copies;
    };
    // The parse the entries point into.
    std::shared_ptr<const nlohmann::json> document;
    // A parent stands before its children. FileBuild fills created_ in the same order, so one
    // index serves both lists.
    std::vector<Entry> entries;
    std::size_t totalObjects = 0;
    // The loader's count of template builds once the walk was done: a template built again
    // since may have changed its object count.
    std::size_t templateBuilds = 0;
    // Set once a build from this walk has finished: every key of the file passed then, and
    // they are the same keys of the same parse each later load.
    bool keysChecked = false;
};

// One file being built into a scene: objects in slices, then references, then checks.
class FileBuild final : public SceneBuild, public ReadContext {
  public:
    // Keeps references to the loader and the target scene, so both must outlive the build. The
    // parent takes the file's roots and may be null.
    FileBuild(ContentLoader& loader, std::string file, Scene& target, Transform* parent)
        : loader_(loader), file_(std::move(file)), target_(target), parent_(parent) {}

    const std::string& file() const override { return file_; }

    // Starts an empty walk that shares ownership of the parse, since its entries will point into
    // it. It also marks the build as parsed, so a caller that walks the document itself, as
    // loadTemplateFile and buildObject do, has step() go straight to creating objects.
    void setDocument(std::shared_ptr<const nlohmann::json> document) {
        document_ = std::move(document);
        parsed_ = true;
        flat_ = std::make_shared<ContentLoader::FlatFile>();
        flat_->document = document_;
    }

    // Scene files list their roots under "objects", templates give one under "object".
    void flattenDocument(bool isTemplate) {
        const nlohmann::json& document = *document_;
        if (!document.is_object()) {
            fail("", "expected a JSON object, found " + describeJson(document));
        }
        const std::string key = isTemplate ? "object" : "objects";
        // Unknown keys are looked for before the missing one, so a misspelt "objcts" is named in
        // the message instead of being reported as a missing "objects".
        for (const auto& [name, _] : document.items()) {
            if (name != key) {
                fail("/" + name, std::string("unknown key; a ") +
                                     (isTemplate ? "template" : "scene") + " file holds \"" + key +
                                     "\"");
            }
        }
        if (!document.contains(key)) {
            fail("", "missing \"" + key + "\"");
        }
        if (isTemplate) {
            flatten(document[key], "/object", -1, nullptr);
        } else {
            const nlohmann::json& roots = document[key];
            if (!roots.is_array()) {
                fail("/objects", "expected a list of objects, found " + describeJson(roots));
            }
            // An empty list is accepted; the build then has no entries and finishes in its first
            // step after the walk.
            for (std::size_t index = 0; index < roots.size(); ++index) {
                flatten(roots[index], "/objects/" + std::to_string(index), -1, nullptr);
            }
        }
    }

    // The object is copied into a document of the build's own, because entries need a parse that
    // stays put. The path starts empty, so places in messages count from the object itself.
    void flattenSingle(const nlohmann::json& object) {
        setDocument(std::make_shared<const nlohmann::json>(object));
        flatten(*document_, "", -1, nullptr);
    }

    // The ids of this file, for the instances of a template file to lend out.
    std::vector<std::pair<std::string, ReferenceTarget>> takeIds() {
        // Empties ids_, which resolveAll searches, so call it only once the build has finished.
        return {std::make_move_iterator(ids_.begin()), std::make_move_iterator(ids_.end())};
    }

    // The first call only gets the walk ready, later calls create objects, and the call that
    // creates the last one also resolves the file. Returns the progress between 0 and 1.
    float step() override {
        if (!parsed_) {
            std::shared_ptr<const nlohmann::json> document = loader_.document(file_);
            // A kept walk saves walking the file again. Its keys are checked once more only if no
            // earlier build from it came to its end.
            if (auto kept = loader_.keptFlatFile(file_, document)) {
                document_ = std::move(document);
                parsed_ = true;
                flat_ = std::move(kept);
                checkKeys_ = !flat_->keysChecked;
            } else {
                setDocument(std::move(document));
                flattenDocument(false);
                // Taken after the walk, because the walk itself may build templates and raise the
                // count; an earlier value would make this walk look outdated at the next load.
                flat_->templateBuilds = loader_.templateBuilds_;
                loader_.flatFiles_[file_] = flat_;
            }
            return 0.1f;
        }
        // The budget grows by the same amount every step and a template copy spends as many
        // objects as it makes, so a load lasts as many frames as its object count says, however
        // its content is split into files.
        objectBudget_ += static_cast<std::size_t>(ContentLoader::objectsPerStep);
        const auto& entries = flat_->entries;
        // The budget is tested before an entry, not against its size, so a large copy is made
        // whole and later steps wait for the budget to catch up. If a step allowed 10 objects, a
        // copy of 35 would be made in the first, the next two would create nothing at budgets 20
        // and 30, and the fourth would go on at 40.
        while (created_.size() < entries.size() && objectsCreated_ < objectBudget_) {
            objectsCreated_ += entries[created_.size()].objectCount;
            createEntry(created_.size());
        }
        if (created_.size() == entries.size() && !finished_) {
            resolveAll();
            finished_ = true;
            // The walk is shared with the loader's kept one, so the next build of this file sees
            // the flag.
            flat_->keysChecked = true;
        }
        // An entry counts for at least one object, so the total is zero only for an empty list;
        // leaving here avoids dividing by it.
        if (entries.empty()) {
            return 1.0f;
        }
        // Capped at the budget so that one big copy does not make the progress leap. The walk
        // stands for 0.1, the objects for 0.85 and the finish for 0.05: 100 of 200 objects give
        // 0.1 + 0.425 = 0.525.
        const auto done = static_cast<float>(std::min(objectsCreated_, objectBudget_));
        return 0.1f + 0.85f * done / static_cast<float>(flat_->totalObjects) +
               (finished_ ? 0.05f : 0.0f);
    }
    bool isFinished() const override { return finished_; }

    void runToEnd() {
        while (!finished_) {
            step();
        }
    }
    // Null until the first object exists. For a template or a single object this is the one root
    // that the other entries hang below, which is why destroying it is enough to clear up a failed
    // build.
    GameObject* firstRoot() const { return created_.empty() ? nullptr : created_.front(); }

    // Only notes the reference, since the id may belong to an object further down the file.
    // resolveAll looks it up and calls assign, whose result is an error text, empty on success.
    void resolveLater(const nlohmann::json& value, const std::string& jsonPath,
                      std::function<std::string(const ReferenceTarget&)> assign) override {
        // With exactly one member, begin() below is sure to be the value of "ref" or "template".
        // An object with both keys is refused.
        const bool isRef = value.is_object() && value.size() == 1 &&
                           (value.contains("ref") || value.contains("template"));
        if (!isRef || !value.begin()->is_string()) {
            fail(jsonPath,
                 "expected a reference {\"ref\": id} or {\"template\": path} or null, "
                 "found " +
                     describeJson(value));
        }
        // The place is copied, because callers such as applyComponentSettings rewrite their place
        // string for the next field.
        references_.push_back(Reference{value.contains("ref"), value.begin()->get<std::string>(),
                                        jsonPath, std::move(assign)});
    }

    void afterResolve(std::function<void()> check) override { checks_.push_back(std::move(check)); }

    // An error from the asset database knows the asset but not who asked for it; failing again
    // here adds the place in this file.
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path,
                                    const std::string& jsonPath) override {
        try {
            return loader_.assets_.load(type, path);
        } catch (const ContentError& error) {
            fail(jsonPath, error.what());
        }
    }

  private:
    using Entry = ContentLoader::FlatFile::Entry;
    // A reference waiting for resolveAll. isId tells whether name is an id in this file or the
    // path of a template; path is the place to report.
    struct Reference {
        bool isId;
        std::string name;
        std::string path;
        std::function<std::string(const ReferenceTarget&)> assign;
    };

    // Adds the object and then, depth first, what hangs below it. A root A with children B and D,
    // where B holds C, becomes A (parent -1), B (0), C (1), D (0). Templates are loaded during
    // this walk, so the total object count is known before the first object of the file is
    // created.
    void flatten(const nlohmann::json& object, const std::string& path, int parent,
                 const std::string* innerPath) {
        if (!object.is_object()) {
            fail(path, "expected an object, found " + describeJson(object));
        }
        // Children remember their parent by index and not by address, because the list may move as
        // it grows.
        const int index = static_cast<int>(flat_->entries.size());
        std::size_t objectCount = 1;
        const ContentLoader::LoadedTemplate* copies = nullptr;
        if (isInstance(object)) {
            // Builds the template now if the loader does not hold it yet. The entry keeps the
            // address of the result, so the loader's templates have to stay where they are in
            // memory.
            copies = &loadTemplateOf(object, path);
            objectCount = copies->objectCount;
        }
        flat_->totalObjects += objectCount;
        flat_->entries.push_back(Entry{&object, path, parent, innerPath, objectCount, copies});
        if (isInstance(object)) {
            // Refused here, ahead of the general key check in createEntry, so that the message can
            // name the key to use instead.
            for (const auto& [key, instead] :
                 {std::pair{"children", "addChildren"}, std::pair{"components", "addComponents"}}) {
                if (object.contains(key)) {
                    fail(path + "/" + key, std::string("a template instance takes its ") + key +
                                               " from the template; add more with \"" + instead +
                                               "\"");
                }
            }
            if (object.contains("overrides")) {
                const nlohmann::json& overrides = object["overrides"];
                if (!overrides.is_object()) {
                    fail(path + "/overrides",
                         "expected an object of child paths, found " + describeJson(overrides));
                }
                // Only the children an override adds matter to the walk; the rest of the override
                // waits for applyOverrides. Such children get the instance as their parent entry
                // and, as inner path, the address of the key in the parsed document, which the
                // walk keeps alive.
                for (const auto& [childPath, override] : overrides.items()) {
                    const std::string at = path + "/overrides" + pointerStep(childPath);
                    if (!override.is_object()) {
                        fail(at, "expected an override object, found " + describeJson(override));
                    }
                    if (override.contains("addChildren")) {
                        flattenList(override["addChildren"], at + "/addChildren", index,
                                    &childPath);
                    }
                }
            }
            // These go directly under the instance's root, hence no inner path.
            if (object.contains("addChildren")) {
                flattenList(object["addChildren"], path + "/addChildren", index, nullptr);
            }
        } else if (object.contains("children")) {
            flattenList(object["children"], path + "/children", index, nullptr);
        }
    }

    // Serves the walk and also createEntry, which calls it again when the template has gone in
    // between. An error inside the template is reported at the "template" key that led there, so
    // nested templates leave a trail of places.
    const ContentLoader::LoadedTemplate& loadTemplateOf(const nlohmann::json& instance,
                                                        const std::string& path) {
        const std::string templatePath =
            read<std::string>(instance["template"], path + "/template");
        try {
            return loader_.loadTemplateFile(templatePath);
        } catch (const ContentError& error) {
            fail(path + "/template", error.what());
        }
    }

    // The inner path goes to the direct children of the list only; flatten passes null for an
    // object's own "children".
    void flattenList(const nlohmann::json& children, const std::string& path, int parent,
                     const std::string* innerPath) {
        if (!children.is_array()) {
            fail(path, "expected a list of objects, found " + describeJson(children));
        }
        for (std::size_t child = 0; child < children.size(); ++child) {
            flatten(children[child], path + "/" + std::to_string(child), parent, innerPath);
        }
    }

    template <class T>
    T read(const nlohmann::json& json, const std::string& path) {
        // Starts from a value-initialised T and hands the codec this build as its context, through
        // which fields can ask for assets and leave references for later.
        T value{};
        FieldCodec<T>::read(value, json, *this, path);
        return value;
    }
    // The same for the value at path + step. The place is spelt out only for a value that
    // needs more than a type check, into one kept buffer: most loads read thousands of names
    // and flags whose places are never shown.
    template <class T>
    T read(const nlohmann::json& json, const std::string& path, std::string_view step) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (json.is_string()) {
                return json.get_ref<const std::string&>();
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            if (json.is_boolean()) {
                return json.get<bool>();
            }
        }
        // The place handed on is the shared buffer, so it holds only until placeOf is called
        // again.
        return read<T>(json, placeOf(path, step));
    }
    // path + step in the kept buffer, valid until the next call.
    const std::string& placeOf(const std::string& path, std::string_view step) {
        place_.assign(path);
        place_.append(step);
        return place_;
    }

    void addId(const nlohmann::json& json, const std::string& path, ReferenceTarget target) {
        addId(read<std::string>(json, path), path, target);
    }
    // Objects, components and the ids lent by instances share one set of names per file. emplace
    // leaves an existing id as it is and reports the clash, so a second use fails instead of
    // redirecting references.
    void addId(const std::string& id, const std::string& path, ReferenceTarget target) {
        if (!ids_.emplace(id, target).second) {
            fail(path, "the id \"" + id + "\" is used twice in this file");
        }
    }

    // Must be called in entry order, each index once: the new object lands in created_ and
    // wantedActive_ at this same index, and the parent has to be there already.
    void createEntry(std::size_t index) {
        const Entry& entry = flat_->entries[index];
        const nlohmann::json& json = *entry.json;
        const bool instance = isInstance(json);
        if (checkKeys_) {
            for (const auto& [key, _] : json.items()) {
                if (!(instance ? instanceKeys : objectKeys).count(key)) {
                    // A plain object with "overrides" gets the hint that only instances take it.
                    // For an instance the key is missing from instanceKeys by definition, so it
                    // gets the general message.
                    fail(entry.path + pointerStep(key),
                         instanceKeys.count(key) ? "only a template instance takes \"" + key + "\""
                                                 : "unknown key of an object");
                }
            }
        }
        Transform* parent = parent_;
        // For a child added by an override the parent is an object inside the copy. applyOverrides
        // noted it under its child path when the instance was created, which was earlier because
        // parents come first.
        if (entry.parent >= 0) {
            const auto parentIndex = static_cast<std::size_t>(entry.parent);
            parent = entry.innerPath
                         ? &innerTargets_.at(parentIndex).at(*entry.innerPath)->transform()
                         : &created_[parentIndex]->transform();
        }
        GameObject* object = nullptr;
        if (instance) {
            // The template as the walk found it, unless it has gone since (then built again).
            const ContentLoader::LoadedTemplate* loaded =
                entry.copies != nullptr && entry.copies->root ? entry.copies
                                                              : &loadTemplateOf(json, entry.path);
            const GameObject& original = *loaded->root;
            object = &copyObject(original, target_, parent, loader_.registry_, loaded->plan);
            object->setActive(false);  // woken below, once its placement is set
            // The copy takes over the template root's own flag unless the instance gives "active",
            // which applyObjectSettings writes over this value.
            wantedActive_.push_back(original.activeSelf());
            // Noted before anything else can fail, so that firstRoot finds the object when a
            // broken build is cleared away.
            created_.push_back(object);
            // An instance without an id lends none, so references in this file cannot reach inside
            // it by id.
            if (const nlohmann::json* id = member(json, "id")) {
                // The place passed along is the kept buffer, so lendIds must not call placeOf
                // while it still needs it.
                lendIds(*loaded, original, *object, *id, placeOf(entry.path, "/id"));
            }
        } else {
            const nlohmann::json* name = member(json, "name");
            if (name == nullptr) {
                fail(entry.path, "an object needs a \"name\"");
            }
            object =
                &target_.createObject(read<std::string>(*name, entry.path, "/name"), parent, false);
            // A plain object is meant to be active unless its "active" says otherwise. Like a
            // copy, it stays asleep until resolveAll.
            wantedActive_.push_back(true);
            created_.push_back(object);
        }
        // The last argument keeps an instance's id from being added a second time, which would be
        // reported as a duplicate.
        applyObjectSettings(json, entry.path, *object, &wantedActive_.back(), instance);
        // Only plain objects get past this test, as flatten has refused "components" on an
        // instance.
        if (const nlohmann::json* components = member(json, "components")) {
            createComponents(*object, *components, entry.path + "/components");
        }
        // Overrides go first, so a component added by the instance's own "addComponents" cannot be
        // mistaken for one the template brought.
        if (instance) {
            if (const nlohmann::json* overrides = member(json, "overrides")) {
                applyOverrides(*overrides, entry.path + "/overrides", *object, index);
            }
            if (const nlohmann::json* components = member(json, "addComponents")) {
                createComponents(*object, *components, entry.path + "/addComponents");
            }
        }
    }

    // Name, id, active, layer and placement; active goes to wantedActive when given (an object
    // this file creates wakes only once everything is in place).
    void applyObjectSettings(const nlohmann::json& json, const std::string& path,
                             GameObject& object, bool* wantedActive, bool instance) {
        if (const nlohmann::json* name = member(json, "name")) {
            object.setName(read<std::string>(*name, path, "/name"));
        }
        if (const nlohmann::json* activeJson = member(json, "active")) {
            const bool active = read<bool>(*activeJson, path, "/active");
            // Without a wantedActive this is an object inside a template copy. Its flag can be set
            // at once, because the root of the copy stays inactive until resolveAll.
            if (wantedActive != nullptr) {
                *wantedActive = active;
            } else {
                object.setActive(active);
            }
        }
        if (const nlohmann::json* layerJson = member(json, "layer")) {
            const int layer = read<int>(*layerJson, path, "/layer");
            if (layer < 0 || layer > 31) {
                fail(path + "/layer", "expected a layer 0..31, found " + std::to_string(layer));
            }
            object.setLayer(layer);
        }
        // Placement is relative to the parent. A key left out keeps what the object has, so an
        // instance or override need only give what differs.
        Transform& transform = object.transform();
        if (const nlohmann::json* position = member(json, "position")) {
            transform.setLocalPosition(read<Vector3>(*position, path, "/position"));
        }
        if (const nlohmann::json* rotation = member(json, "rotation")) {
            transform.setLocalRotation(read<Quaternion>(*rotation, path, "/rotation"));
        }
        if (const nlohmann::json* scale = member(json, "scale")) {
            transform.setLocalScale(read<Vector3>(*scale, path, "/scale"));
        }
        // An instance's own id is taken with the ids it lends.
        if (const nlohmann::json* id = member(json, "id"); id != nullptr && !instance) {
            addId(*id, placeOf(path, "/id"), ReferenceTarget{&object, nullptr});
        }
    }

    // The instance's id names its root; "<id>.<inner id>" names what the template's ids name.
    void lendIds(const ContentLoader::LoadedTemplate& loaded, const GameObject& original,
                 GameObject& copy, const nlohmann::json& idJson, const std::string& path) {
        // If the instance is "door" and the template has an id "handle", this file can refer to
        // "door.handle". Names add up through nesting: a template that itself took in "lock.key"
        // lends it as "door.lock.key".
        const std::string id = read<std::string>(idJson, path);
        addId(id, path, ReferenceTarget{&copy, nullptr});
        // The stored targets are objects and components of the template itself, so each is
        // translated to its counterpart in this copy; otherwise a reference would reach into the
        // shared original.
        for (const auto& [inner, target] : loaded.ids) {
            addId(id + "." + inner, path, counterpartIn(original, copy, target));
        }
    }

    // Works in two passes over the same keys. The targets found in the first stay in innerTargets_
    // under the instance's entry index, for the entries that later hang children below them.
    void applyOverrides(const nlohmann::json& overrides, const std::string& path,
                        GameObject& instance, std::size_t index) {
        // Every child path is found before any override renames or moves something, so paths
        // always name the template as written.
        auto& targets = innerTargets_[index];
        for (const auto& [childPath, override] : overrides.items()) {
            std::string error;
            GameObject* target = findInstanceChild(instance, childPath, error);
            if (target == nullptr) {
                fail(path + pointerStep(childPath), error);
            }
            targets[childPath] = target;
        }
        for (const auto& [childPath, override] : overrides.items()) {
            const std::string at = path + pointerStep(childPath);
            if (checkKeys_) {
                for (const auto& [key, _] : override.items()) {
                    if (!overrideKeys.count(key)) {
                        fail(at + pointerStep(key), "unknown key of an override");
                    }
                }
            }
            // An override may name the instance's root itself. Its flag must then go to
            // wantedActive_, since resolveAll sets the root from there and would undo a direct
            // change.
            GameObject& target = *targets.at(childPath);
            // An override's id names the object it overrides, as a plain object's does.
            applyObjectSettings(override, at, target,
                                &target == &instance ? &wantedActive_[index] : nullptr, false);
            if (const nlohmann::json* components = member(override, "components")) {
                overrideComponents(target, *components, at + "/components");
            }
            if (const nlohmann::json* components = member(override, "addComponents")) {
                createComponents(target, *components, at + "/addComponents");
            }
        }
    }

    // Changes components that are already there and creates none: a key that finds no component is
    // an error.
    void overrideComponents(GameObject& object, const nlohmann::json& components,
                            const std::string& path) {
        if (!components.is_object()) {
            fail(path, "expected an object of component types, found " + describeJson(components));
        }
        for (const auto& [key, settings] : components.items()) {
            const std::string at = path + pointerStep(key);
            std::string error;
            Component* component = findInstanceComponent(object, key, loader_.registry_, error);
            if (component == nullptr) {
                fail(at, error);
            }
            if (!settings.is_object()) {
                fail(at, "expected {\"fields\": {...}}, found " + describeJson(settings));
            }
            if (checkKeys_) {
                for (const auto& [name, _] : settings.items()) {
                    if (!componentOverrideKeys.count(name)) {
                        fail(at + pointerStep(name), "unknown key of a component override");
                    }
                }
            }
            applyComponentSettings(object, *component, *loader_.registry_.typeOf(*component),
                                   settings, at);
        }
    }

    // Takes a list, where overrides take an object keyed by component, so one object can be given
    // several components of the same type.
    void createComponents(GameObject& object, const nlohmann::json& components,
                          const std::string& path) {
        if (!components.is_array()) {
            fail(path, "expected a list of components, found " + describeJson(components));
        }
        // One place name for the whole list, its last step rewritten for each component.
        std::string at = path + "/";
        const std::size_t listEnd = at.size();
        for (std::size_t component = 0; component < components.size(); ++component) {
            at.resize(listEnd);
            at += std::to_string(component);
            createComponent(object, components[component], at);
        }
    }

    void createComponent(GameObject& object, const nlohmann::json& json, const std::string& path) {
        if (!json.is_object()) {
            fail(path, "expected a component object, found " + describeJson(json));
        }
        if (checkKeys_) {
            for (const auto& [key, _] : json.items()) {
                if (!componentKeys.count(key)) {
                    fail(path + pointerStep(key), "unknown key of a component");
                }
            }
        }
        const nlohmann::json* typeJson = member(json, "type");
        if (typeJson == nullptr) {
            fail(path, "a component needs a \"type\"");
        }
        const std::string typeName = read<std::string>(*typeJson, path, "/type");
        const ComponentType* type = loader_.registry_.find(typeName);
        // A registered type without a create function cannot be made from content and is reported
        // like an unknown one.
        if (type == nullptr || !type->create) {
            fail(path + "/type", "unknown component type \"" + typeName + "\"");
        }
        // The component joins its object before its settings are read, so an id or a field works
        // on the component in its final place.
        Component& component = object.addComponent(type->create());
        applyComponentSettings(object, component, *type, json, path);
    }

    // Shared by new and overridden components. Keys left out change nothing, so an override
    // touches only the fields it lists.
    void applyComponentSettings(GameObject& object, Component& component, const ComponentType& type,
                                const nlohmann::json& json, const std::string& path) {
        if (const nlohmann::json* id = member(json, "id")) {
            addId(*id, placeOf(path, "/id"), ReferenceTarget{&object, &component});
        }
        if (const nlohmann::json* enabledJson = member(json, "enabled")) {
            const bool enabled = read<bool>(*enabledJson, path, "/enabled");
            // Only a Behaviour has an enabled flag. For other components "enabled": true is
            // accepted without effect and false is an error.
            if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                behaviour->setEnabled(enabled);
            } else if (!enabled) {
                fail(path + "/enabled", type.name + " cannot be disabled");
            }
        }
        if (const nlohmann::json* fieldsJson = member(json, "fields")) {
            const nlohmann::json& fields = *fieldsJson;
            if (!fields.is_object()) {
                fail(path + "/fields",
                     "expected an object of field values, found " + describeJson(fields));
            }
            // One place name for all the fields, its last step rewritten for each.
            std::string at = path + "/fields";
            // The mark stands before the slash, as pointerStep brings its own; the mark in
            // createComponents stands after it.
            const std::size_t fieldsEnd = at.size();
            for (const auto& [name, value] : fields.items()) {
                at.resize(fieldsEnd);
                at += pointerStep(name);
                const FieldInfo* field = type.findField(name);
                // Tested even when checkKeys_ is false: the look-up is needed for reading the
                // value anyway.
                if (field == nullptr) {
                    fail(at, type.name + " has no field \"" + name + "\"");
                }
                // Given this build as context, a field can send a reference to resolveLater or
                // have an asset fetched through loadAsset.
                field->read(component, value, *this, at);
            }
        }
    }

    // Runs once, after the last object exists. The order matters: checks may rely on references
    // being assigned, and waking objects may rely on both.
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
                    // Refers to the stored template itself, not a copy, and builds it if needed. A
                    // template that refers to its own file is refused here, as it is still marked
                    // as in progress.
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
            if (flat_->entries[index].parent >= 0) {
                created_[index]->setActive(wantedActive_[index]);
            }
        }
        // Roots come last. Were a root active earlier, the objects below it would wake one at a
        // time while their siblings still waited for their flags.
        for (std::size_t index = 0; index < created_.size(); ++index) {
            if (flat_->entries[index].parent < 0) {
                created_[index]->setActive(wantedActive_[index]);
            }
        }
    }

    ContentLoader& loader_;
    // Used to find the document in step() and to name the file in messages; for a single object it
    // is only a name.
    std::string file_;
    Scene& target_;
    Transform* parent_;
    std::shared_ptr<const nlohmann::json> document_;
    bool parsed_ = false;
    bool finished_ = false;
    // False while building from a walk whose keys an earlier build already checked.
    bool checkKeys_ = true;
    std::shared_ptr<ContentLoader::FlatFile> flat_;
    std::string place_;  // see placeOf
    std::vector<GameObject*> created_;
    std::size_t objectsCreated_ = 0;  // copies of templates included
    // Objects allowed since the build began, not per step; compared with objectsCreated_, which
    // counts the same way.
    std::size_t objectBudget_ = 0;
    std::deque<bool> wantedActive_;  // a deque: applyObjectSettings takes its address
    std::unordered_map<std::string, ReferenceTarget> ids_;
    std::vector<Reference> references_;
    std::vector<std::function<void()>> checks_;
    // Per instance entry: the objects its override child paths name.
    std::unordered_map<std::size_t, std::unordered_map<std::string, GameObject*>> innerTargets_;
};

ContentLoader::ContentLoader(Runtime& runtime, ComponentRegistry& registry, AssetDatabase& assets)
    : runtime_(runtime), registry_(registry), assets_(assets) {}

ContentLoader::~ContentLoader() = default;

// Nothing is read yet: a missing or broken file shows up in the first step(), not here.
std::unique_ptr<SceneBuild> ContentLoader::beginBuild(const SceneEntry& entry, Scene& target) {
    return std::make_unique<FileBuild>(*this, entry.file.generic_string(), target, nullptr);
}

// Gives the stored original, so a change made to it shows in copies made afterwards.
GameObject& ContentLoader::loadTemplate(const std::string& contentPath) {
    return *loadTemplateFile(contentPath).root;
}

// Returns the kept template or builds it on the spot, without slices. Templates inside it come
// back here through the walk, so calls nest as deep as the templates do.
const ContentLoader::LoadedTemplate& ContentLoader::loadTemplateFile(
    const std::string& contentPath) {
    // One spelling per file: "props/./lamp.json" and "props/lamp.json" share a template, and the
    // test for a template within itself relies on that.
    const std::string key = std::filesystem::path(contentPath).lexically_normal().generic_string();
    // A handle, not a pointer: emptying the template store (unloading everything) must make
    // the next use build the template again.
    if (auto found = templates_.find(key); found != templates_.end() && found->second.root) {
        return found->second;
    }
    // If A holds B and B holds A, the list is A, B when A is asked for again. Without this test
    // the two would build each other endlessly.
    if (std::find(templatesInProgress_.begin(), templatesInProgress_.end(), key) !=
        templatesInProgress_.end()) {
        throw ContentError(key + ": the template contains itself");
    }
    templatesInProgress_.push_back(key);
    Scene& store = runtime_.scenes().templateScene();
    FileBuild build(*this, key, store, nullptr);
    try {
        build.setDocument(document(key));
        build.flattenDocument(true);
        build.runToEnd();
    } catch (const ContentError&) {
        // Taken off the list on failure too, or the next attempt would be reported as a template
        // containing itself.
        templatesInProgress_.pop_back();
        // Takes the half-built objects out of the template scene. There are none if the walk
        // itself failed. Nothing has been entered in templates_ by then, so a later use tries
        // again.
        if (GameObject* partial = build.firstRoot()) {
            runtime_.destroyImmediate(*partial);
        }
        throw;
    }
    templatesInProgress_.pop_back();
    // Makes the walks kept before this point outdated, as keptFlatFile compares this count.
    ++templateBuilds_;
    LoadedTemplate& loaded = templates_[key];
    loaded.root = Handle<GameObject>(build.firstRoot());
    loaded.ids = build.takeIds();
    // Counted on the finished tree, so objects from nested templates are included.
    loaded.objectCount = countObjects(*loaded.root);
    return loaded;
}

// Null means the file has to be walked again. Otherwise the result is the shared walk, which
// several builds may use in turn.
std::shared_ptr<ContentLoader::FlatFile> ContentLoader::keptFlatFile(
    const std::string& file, const std::shared_ptr<const nlohmann::json>& document) const {
    auto found = flatFiles_.find(file);
    if (found == flatFiles_.end()) {
        return nullptr;
    }
    const FlatFile& flat = *found->second;
    // Emptying the template store (unloading everything) drops the templates it copies.
    const bool templatesKept = std::all_of(
        flat.entries.begin(), flat.entries.end(),
        [](const FlatFile::Entry& entry) { return !entry.copies || entry.copies->root; });
    // Comparing pointers is enough, because document() returns the same parse until the file's
    // text changes. The build count covers any template, not only those this file copies, so a
    // walk may be dropped without need but is not kept with an outdated object count.
    if (flat.document != document || flat.templateBuilds != templateBuilds_ || !templatesKept) {
        return nullptr;
    }
    return found->second;
}

// Gives out shared ownership, so a build under way keeps its parse even if the file is edited and
// parsed anew.
std::shared_ptr<const nlohmann::json> ContentLoader::document(const std::string& contentPath) {
    const std::string key = std::filesystem::path(contentPath).lexically_normal().generic_string();
    // Reading the text again is cheap next to parsing it; comparing it keeps a file that was
    // edited while the program runs from being served stale.
    std::string text = readFileText(assets_.resolve(key), key);
    ParsedFile& cached = documents_[key];
    if (!cached.parsed || cached.text != text) {
        // The images and sounds it names decode meanwhile, while it is parsed and built.
        assets_.decodeAhead(text);
        // The text is stored only after parsing has succeeded. Stored earlier, a faulty text would
        // sit beside the previous parse, and the next call would find it unchanged and return that
        // old parse.
        cached.parsed = std::make_shared<const nlohmann::json>(parseContentJson(text, key));
        cached.text = std::move(text);
    }
    return cached.parsed;
}

// Parses the file anew on each call, without the cache in document(), and keeps the scenes in file
// order. An empty list is accepted.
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
        // The size test refuses extra keys, so a misspelt or unsupported setting is reported and
        // not silently dropped.
        if (!scene.is_object() || !scene.contains("name") || !scene["name"].is_string() ||
            !scene.contains("file") || !scene["file"].is_string() || scene.size() != 2) {
            fail(path, "expected {\"name\": text, \"file\": text}, found " + describeJson(scene));
        }
        entries.push_back(
            SceneEntry{scene["name"].get<std::string>(), scene["file"].get<std::string>()});
    }
    return entries;
}

// Builds one object from JSON at once, below the parent if one is given. The name is used for
// messages and not opened as a file, because flattenSingle supplies the document. On a
// ContentError what was built so far is destroyed before the error goes on.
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
    // Not null here: flattenSingle makes at least one entry, and a finished build has created it.
    return *build.firstRoot();
}

}  // namespace wakeline
