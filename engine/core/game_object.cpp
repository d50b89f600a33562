/*
 * Keeps an object's component list and its cached activity in the hierarchy. A change of the own
 * active flag is combined with the parent's state, reported to the runtime for this object and its
 * components, then carried down to the children. Until the scene is activated, setActive only
 * records the flag.
 */
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace wakeline {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    transform_.gameObject_ = this;
    // Listed like an owned component, but ComponentDelete recognises the member's address through
    // gameObject_, set just above, and does not delete it.
    components_.push_back(OwnedComponent(&transform_));
}

GameObject::~GameObject() {
    // Components go in reverse order, so a component's destructor may still read its transform,
    // which goes with the object's other members.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (!scene_->isActivated()) {
        return;
    }
    const Transform* parent = transform_.parent();
    refreshActiveInHierarchy(parent == nullptr || parent->gameObject().activeInHierarchy());
}

void GameObject::setName(std::string name) {
    if (name == name_) {
        return;
    }
    name_ = std::move(name);
    scene_->runtime().noteHierarchyChange();
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    // Under an inactive parent this stays false whatever the own flag says, so the early return
    // below ends the walk at a subtree whose state has not changed.
    const bool active = parentActive && activeSelf_ && !beingDestroyed_;
    if (active == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = active;
    everActive_ = everActive_ || active;
    Runtime& runtime = scene_->runtime();
    runtime.noteHierarchyChange();
    runtime.noteActivityChange();
    if (!active) {
        runtime.objectDeactivated(*this);
    }
    // Hooks may add components or change this object's state; index loops and re-checks keep
    // that safe.
    for (std::size_t index = 0; index < components_.size() && activeInHierarchy_ == active;
         ++index) {
        Component& component = *components_[index];
        if (active) {
            runtime.componentActivated(component);
        } else {
            runtime.componentDeactivated(component);
        }
    }
    if (activeInHierarchy_ != active) {
        return;
    }
    // A copy, since hooks run during the recursion may change the child list; the parent check
    // then skips a child that has moved elsewhere.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) {
        if (child->parent() == &transform_) {
            child->gameObject().refreshActiveInHierarchy(activeInHierarchy_);
        }
    }
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    assert(component && component->gameObject_ == nullptr);
    component->gameObject_ = this;
    Component& added = *component;
    components_.push_back(OwnedComponent(component.release()));
    scene_->runtime().noteHierarchyChange();
    // On an inactive object the component waits for the loop in refreshActiveInHierarchy.
    if (activeInHierarchy_) {
        scene_->runtime().componentActivated(added);
    }
    return added;
}

std::string GameObject::path() const {
    std::string result = name_;
    // For Play under MainPanel under Canvas, the result grows from "Play" to "MainPanel/Play" to
    // "Canvas/MainPanel/Play".
    for (const Transform* at = transform_.parent(); at != nullptr; at = at->parent()) {
        result = at->gameObject().name() + "/" + result;
    }
    return result;
}

}  // namespace wakeline
