/*
 * Owns a scene's objects in one flat list, with the tree kept beside it as raw parent and child
 * pointers and a list of parentless roots. Objects made before activation are only recorded;
 * activation then refreshes them from the roots down, and later ones are refreshed as they are
 * created. Removal takes two steps: the runtime runs the hooks and flags a whole subtree, then the
 * sweep here unlinks and frees what is flagged. Release and adopt pass ownership of single objects
 * between scenes.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace wakeline {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex, Kind kind)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() {
    // Children before parents would leave dangling child lists mid-way; detach everything first
    // so each destructor sees a flat scene.
    for (auto& object : objects_) {
        object->transform_.parent_ = nullptr;
        object->transform_.children_.clear();
    }
    roots_.clear();
    while (!objects_.empty()) {
        objects_.pop_back();
    }
}

GameObject& Scene::createObject(std::string name, Transform* parent, bool active) {
    runtime_.noteHierarchyChange();
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    object.activeSelf_ = active;
    Transform& transform = object.transform();
    if (parent != nullptr) {
        transform.parent_ = parent;
        parent->children_.push_back(&transform);
    } else {
        roots_.push_back(&transform);
    }
    // The parent link is already in place, so hooks run by this refresh find the object in the
    // tree.
    if (activated_) {
        object.refreshActiveInHierarchy(parent == nullptr ||
                                        parent->gameObject().activeInHierarchy());
    }
    return object;
}

void Scene::activate() {
    // Set before the loop: an object created by a hook is absent from the copied roots and has to
    // be refreshed by createObject itself.
    activated_ = true;
    // A copy, because hooks may create roots, and growing roots_ would invalidate the iteration.
    const std::vector<Transform*> roots = roots_;
    for (Transform* root : roots) {
        if (root->parent() == nullptr && !root->gameObject().isBeingDestroyed()) {
            root->gameObject().refreshActiveInHierarchy(true);
        }
    }
}

namespace {

// A vector's clear and erase leave the order of destruction to the standard library (the
// browser build's frees from the back), so objects are freed one by one, oldest first.
void freeInCreationOrder(std::vector<std::unique_ptr<GameObject>>::iterator first,
                         std::vector<std::unique_ptr<GameObject>>::iterator last) {
    // Leaves null entries behind, so the caller drops the range straight afterwards.
    for (; first != last; ++first) {
        first->reset();
    }
}

}  // namespace

void Scene::removeDestroyed() {
    // The emptiness test matters because all_of is true of an empty list, which would count as a
    // hierarchy change.
    const auto isGoing = [](const auto& object) { return object->isBeingDestroyed(); };
    // A scene being left goes whole: nothing survives to be kept in order or swept.
    if (!objects_.empty() && std::all_of(objects_.begin(), objects_.end(), isGoing)) {
        for (const auto& object : objects_) {
            object->transform_.parent_ = nullptr;
            object->transform_.children_.clear();
        }
        roots_.clear();
        freeInCreationOrder(objects_.begin(), objects_.end());
        objects_.clear();
        runtime_.noteHierarchyChange();
        return;
    }
    // Survivors keep their order, which look-ups returning the first match depend on. With B and D
    // flagged, A B C D becomes A C B D and firstGone points at B; remove_if would not keep the
    // doomed pointers intact in the tail.
    auto firstGone = std::stable_partition(objects_.begin(), objects_.end(),
                                           [&](const auto& object) { return !isGoing(object); });
    if (firstGone == objects_.end()) {
        return;
    }
    // Each surviving list of children (and the roots) is swept once, however many of its
    // entries go, so that removing many objects stays linear in their number.
    auto isGone = [](const Transform* transform) {
        return transform->gameObject().isBeingDestroyed();
    };
    std::vector<Transform*> survivingParents;
    bool rootsTouched = false;
    for (auto at = firstGone; at != objects_.end(); ++at) {
        Transform& transform = (*at)->transform();
        // Only the top of a doomed subtree needs its parent swept; deeper lists vanish with their
        // owners.
        if (transform.parent_ == nullptr) {
            rootsTouched = true;
        } else if (!isGone(transform.parent_)) {
            survivingParents.push_back(transform.parent_);
        }
    }
    // Fifty children lost by one parent leave fifty equal entries here, reduced to one sweep.
    std::sort(survivingParents.begin(), survivingParents.end());
    survivingParents.erase(std::unique(survivingParents.begin(), survivingParents.end()),
                           survivingParents.end());
    // Has to precede the freeing, since isGone reads the object behind each pointer.
    for (Transform* parent : survivingParents) {
        std::erase_if(parent->children_, isGone);
    }
    if (rootsTouched) {
        std::erase_if(roots_, isGone);
    }
    for (auto at = firstGone; at != objects_.end(); ++at) {
        Transform& transform = (*at)->transform();
        transform.parent_ = nullptr;
        transform.children_.clear();
    }
    freeInCreationOrder(firstGone, objects_.end());
    objects_.erase(firstGone, objects_.end());
    runtime_.noteHierarchyChange();
}

// Takes this object alone and leaves its parent and child links as they are, so dontDestroyOnLoad
// moves a tree by releasing each member in turn. Null if this scene doesn't own it.
std::unique_ptr<GameObject> Scene::releaseObject(GameObject& object) {
    auto found = std::find_if(objects_.begin(), objects_.end(),
                              [&](const auto& owned) { return owned.get() == &object; });
    if (found == objects_.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> released = std::move(*found);
    objects_.erase(found);
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object.transform()), roots_.end());
    return released;
}

void Scene::adoptObject(std::unique_ptr<GameObject> object) {
    runtime_.noteHierarchyChange();
    object->scene_ = this;
    // A child stays out of the roots, being reached through its parent.
    if (object->transform().parent() == nullptr) {
        roots_.push_back(&object->transform());
    }
    objects_.push_back(std::move(object));
}

// For "UI/Panel/Button" the root name is "UI" and "Panel/Button" is searched below it. Roots may
// share a name: if the search fails under one, the next is tried. Inactive roots match too.
GameObject* Scene::findByPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (root->gameObject().name() == rootName) {
            if (slash == std::string_view::npos) {
                return &root->gameObject();
            }
            if (Transform* found = root->find(path.substr(slash + 1))) {
                return &found->gameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace wakeline
