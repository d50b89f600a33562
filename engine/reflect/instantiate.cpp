#include "engine/reflect/instantiate.h"

#include <cassert>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

namespace {

class Remapping final : public CopyContext {
  public:
    std::unordered_map<const Object*, Object*> copies;

    Object* remap(Object* original) const override {
        auto found = copies.find(original);
        return found == copies.end() ? original : found->second;
    }
};

void collect(const GameObject& object, std::vector<const GameObject*>& out) {
    out.push_back(&object);
    for (const Transform* child : object.transform().children()) {
        collect(child->gameObject(), out);
    }
}

Scene& sceneForCopies(const GameObject& original) {
    Scene& own = original.scene();
    if (own.kind() != Scene::Kind::templates) {
        return own;
    }
    Scene* active = own.runtime().scenes().activeScene();
    return active ? *active : own.runtime().scenes().persistentScene();
}

const ComponentRegistry& registryOf(const Runtime& runtime) {
    const auto* registry = runtime.service<ComponentRegistry>();
    assert(registry && "the component registry is not set as a runtime service");
    return *registry;
}

}  // namespace

GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                       const ComponentRegistry& registry) {
    std::vector<const GameObject*> originals;
    collect(original, originals);

    // Objects and components first, inactive at the root so nothing wakes half-filled.
    Remapping remapping;
    std::vector<GameObject*> copies;
    copies.reserve(originals.size());
    for (const GameObject* source : originals) {
        Transform* copyParent =
            source == &original
                ? parent
                : &static_cast<GameObject*>(remapping.remap(const_cast<GameObject*>(
                                                &source->transform().parent()->gameObject())))
                       ->transform();
        GameObject& copy = target.createObject(source->name(), copyParent,
                                               source == &original ? false : source->activeSelf());
        copy.setLayer(source->layer());
        Transform& transform = copy.transform();
        const Transform& from = source->transform();
        transform.setLocalPosition(from.localPosition());
        transform.setLocalRotation(from.localRotation());
        transform.setLocalScale(from.localScale());
        remapping.copies[source] = &copy;
        remapping.copies[&from] = &transform;
        for (const auto& component : source->components()) {
            if (component.get() == &from) {
                continue;
            }
            const ComponentType* type = registry.typeOf(*component);
            assert(type && type->create && "every component of a template has a registered type");
            Component& added = copy.addComponent(type->create());
            remapping.copies[component.get()] = &added;
        }
        copies.push_back(&copy);
    }

    // Then the field values, now that every internal reference has its counterpart.
    for (std::size_t index = 0; index < originals.size(); ++index) {
        for (const auto& component : originals[index]->components()) {
            Object* counterpart = remapping.remap(component.get());
            if (counterpart == component.get() || dynamic_cast<Transform*>(counterpart)) {
                continue;
            }
            auto& copy = static_cast<Component&>(*counterpart);
            const ComponentType* type = registry.typeOf(*component);
            for (const FieldInfo& field : type->fields) {
                field.copy(*component, copy, remapping);
            }
            if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get())) {
                static_cast<Behaviour&>(copy).setEnabled(behaviour->enabled());
            }
        }
    }

    GameObject& root = *copies.front();
    root.setActive(original.activeSelf());
    return root;
}

GameObject& instantiate(const GameObject& original, Transform* parent) {
    Scene& target = parent ? parent->gameObject().scene() : sceneForCopies(original);
    return copyObject(original, target, parent, registryOf(target.runtime()));
}

GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    Scene& target = parent ? parent->gameObject().scene() : sceneForCopies(original);
    GameObject& copy = copyObject(original, target, nullptr, registryOf(target.runtime()));
    // Placed while still a root so the world placement is exact, then parented keeping it.
    const bool active = copy.activeSelf();
    copy.setActive(false);
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    if (parent != nullptr) {
        copy.transform().setParent(parent, true);
    }
    copy.setActive(active);
    return copy;
}

namespace detail {

Component& matchingComponent(const Component& original, GameObject& copy) {
    // A component's copy is made by copying the component's own object, so the match sits at
    // the same index among the copy's components.
    const auto& sourceComponents = original.gameObject().components();
    for (std::size_t index = 0; index < sourceComponents.size(); ++index) {
        if (sourceComponents[index].get() == &original) {
            return *copy.components()[index];
        }
    }
    assert(false && "component not found on its own object");
    return *copy.components().front();
}

}  // namespace detail

}  // namespace wakeline
