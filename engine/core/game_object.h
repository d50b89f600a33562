#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/owned_components.h"
#include "engine/core/transform.h"

namespace wakeline {

class Scene;

// A scene object: name, layer (0..31), own active flag, a transform (always its first component)
// and further components. Created by a Scene (or a template copy), destroyed through the runtime.
class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    // A rename is a hierarchy change: look-ups by path kept across frames must see it.
    void setName(std::string name);
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // It and every ancestor are active. Kept up to date on every change, so this is cheap.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sends onDisable / onEnable (and awake on first activation) to the components of every
    // object whose activeInHierarchy changes, parents before children.
    void setActive(bool active);

    // A const object still hands out its placement to be moved, as any holder of it may.
    Transform& transform() const { return const_cast<Transform&>(transform_); }
    Scene& scene() const { return *scene_; }
    // The scene and every object in it are torn down: destroy() was called on it or an ancestor.
    bool isBeingDestroyed() const { return beingDestroyed_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        addComponent(std::move(component));
        return result;
    }
    Component& addComponent(std::unique_ptr<Component> component);
    const OwnedComponents& components() const { return components_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // This object, then its descendants depth first (own object first); inactive descendants are
    // skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Path from the scene root, "Canvas/MainPanel/Play".
    std::string path() const;

  private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend struct ComponentDelete;
    void refreshActiveInHierarchy(bool parentActive);
    template <class T, class Visit>
    bool visitDepthFirst(bool includeInactive, Visit&& visit) const;

    Scene* scene_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the scene activates it
    bool beingDestroyed_ = false;
    // Has been active in the hierarchy: only then can any of its components have woken.
    bool everActive_ = false;
    // In the object's own memory, one allocation for both where a scene load makes thousands.
    // Made after the object's own id is taken and freed before it, as when it was held apart.
    Transform transform_;
    OwnedComponents components_;
};

// Inline: every component an object loses goes through it.
inline void ComponentDelete::operator()(Component* component) const {
    if (component != &component->gameObject().transform_) {
        delete component;
    }
}

}  // namespace wakeline

#include "engine/core/game_object_lookup.h"
