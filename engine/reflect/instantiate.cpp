#include "engine/reflect/instantiate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

namespace {

// Originals and their copies in one open-addressed table sized for the whole copy: one
// allocation per copy, where a node-based map makes one per object and per component, and no
// sort, which costs more than the copying itself for a tree of thousands of objects.
class Remapping final : public CopyContext {
  public:
    explicit Remapping(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        // Value-initialised: zeroed at once rather than filled slot by slot.
        slots_ = std::make_unique<Slot[]>(capacity);
        mask_ = capacity - 1;
    }

    void add(const Object* original, Object* copy) {
        std::size_t at = first(original);
        while (slots_[at].original != nullptr) {
            at = (at + 1) & mask_;
        }
        slots_[at] = Slot{original, copy};
    }

    Object* remap(Object* original) const override {
        for (std::size_t at = first(original);; at = (at + 1) & mask_) {
            if (slots_[at].original == original) {
                return slots_[at].copy;
            }
            if (slots_[at].original == nullptr) {
                return original;
            }
        }
    }

  private:
    // Empty while original is null.
    struct Slot {
        const Object* original;
        Object* copy;
    };
    // Fibonacci hashing of the address; the table is never more than half full.
    std::size_t first(const Object* original) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(original) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    }

    std::unique_ptr<Slot[]> slots_;
    std::size_t mask_ = 0;
};

// The registered types met so far in one copy. A tree is made of a handful of component types
// used over and over, so the last few types seen answer most look-ups with a pointer compare or
// two, where the registry hashes every time.
class RecentTypes {
  public:
    explicit RecentTypes(const ComponentRegistry& registry) : registry_(registry) {}

    const ComponentType* typeOf(const Component& component) {
        const std::type_info* info = &typeid(component);
        for (std::size_t index = 0; index < known_; ++index) {
            if (entries_[index].info == info) {
                return entries_[index].type;
            }
        }
        const ComponentType* type = registry_.typeOf(component);
        entries_[next_] = Entry{info, type};
        next_ = (next_ + 1) % entries_.size();
        known_ = std::min(known_ + 1, entries_.size());
        return type;
    }

  private:
    struct Entry {
        const std::type_info* info = nullptr;
        const ComponentType* type = nullptr;
    };
    const ComponentRegistry& registry_;
    std::array<Entry, 8> entries_{};
    std::size_t known_ = 0;
    std::size_t next_ = 0;  // the entry replaced next, oldest first
};

// An object of the original's tree, in creation order (depth first, parents before children),
// with the index of its parent in that order (-1 for the original itself).
struct Source {
    const GameObject* object;
    int parent;
};

void collect(const GameObject& object, int parent, std::vector<Source>& out,
             std::size_t& componentCount) {
    const int index = static_cast<int>(out.size());
    out.push_back(Source{&object, parent});
    componentCount += object.components().size();
    for (const Transform* child : object.transform().children()) {
        collect(child->gameObject(), index, out, componentCount);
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
    std::vector<Source> sources;
    std::size_t componentCount = 0;
    collect(original, -1, sources, componentCount);

    // Objects and components first, inactive at the root so nothing wakes half-filled. Every
    // object's transform is its first component, the copy's as the original's, so the two
    // component lists match index by index.
    Remapping remapping(sources.size() + componentCount);
    std::vector<GameObject*> copies;
    copies.reserve(sources.size());
    std::vector<const ComponentType*> types;
    types.reserve(componentCount);
    RecentTypes recentTypes(registry);
    for (const Source& source : sources) {
        const GameObject& from = *source.object;
        Transform* copyParent = source.parent < 0
                                    ? parent
                                    : &copies[static_cast<std::size_t>(source.parent)]->transform();
        GameObject& copy = target.createObject(from.name(), copyParent,
                                               source.parent < 0 ? false : from.activeSelf());
        copy.setLayer(from.layer());
        Transform& transform = copy.transform();
        const Transform& fromTransform = from.transform();
        transform.reserveChildren(fromTransform.children().size());
        transform.setLocalPosition(fromTransform.localPosition());
        transform.setLocalRotation(fromTransform.localRotation());
        transform.setLocalScale(fromTransform.localScale());
        remapping.add(&from, &copy);
        remapping.add(&fromTransform, &transform);
        const auto& components = from.components();
        assert(components.front().get() == &fromTransform);
        for (std::size_t index = 1; index < components.size(); ++index) {
            const ComponentType* type = recentTypes.typeOf(*components[index]);
            assert(type && type->create && "every component of a template has a registered type");
            Component& added = copy.addComponent(type->create());
            remapping.add(components[index].get(), &added);
            types.push_back(type);
        }
        copies.push_back(&copy);
    }

    // Then the field values, now that every internal reference has its counterpart.
    std::size_t typeIndex = 0;
    for (std::size_t object = 0; object < sources.size(); ++object) {
        const auto& components = sources[object].object->components();
        const auto& copied = copies[object]->components();
        assert(copied.size() == components.size());
        for (std::size_t index = 1; index < components.size(); ++index) {
            const Component& from = *components[index];
            Component& copy = *copied[index];
            const ComponentType& type = *types[typeIndex++];
            for (const FieldInfo& field : type.fields) {
                field.copy(from, copy, remapping);
            }
            if (type.isBehaviour) {
                static_cast<Behaviour&>(copy).setEnabled(
                    static_cast<const Behaviour&>(from).enabled());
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
