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

// Where each original sits among the objects and components of its tree, in one
// open-addressed table sized for the whole tree: one allocation, where a node-based map makes
// one per object and per component, and no sort, which costs more than the copying itself for
// a tree of thousands of objects.
class OrdinalTable {
  public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    void reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    void add(const Object* original, std::uint32_t ordinal) {
        std::size_t at = first(original);
        while (slots_[at].original != nullptr) {
            at = (at + 1) & mask_;
        }
        slots_[at] = Slot{original, ordinal};
    }

    std::uint32_t find(const Object* original) const {
        for (std::size_t at = first(original);; at = (at + 1) & mask_) {
            if (slots_[at].original == original) {
                return slots_[at].ordinal;
            }
            if (slots_[at].original == nullptr) {
                return none;
            }
        }
    }

  private:
    // Empty while original is null.
    struct Slot {
        const Object* original = nullptr;
        std::uint32_t ordinal = 0;
    };
    // Fibonacci hashing of the address; the table is never more than half full.
    std::size_t first(const Object* original) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(original) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The registered types met so far in one plan. A tree is made of a handful of component types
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

    bool operator==(const Source&) const = default;
};

void collect(const GameObject& object, int parent, std::vector<Source>& out) {
    const int index = static_cast<int>(out.size());
    out.push_back(Source{&object, parent});
    for (const Transform* child : object.transform().children()) {
        collect(child->gameObject(), index, out);
    }
}

// The copy's counterparts of the original's objects and components, by their place in the
// plan; anything outside the original is kept.
class Remapping final : public CopyContext {
  public:
    Remapping(const OrdinalTable& ordinals, const std::vector<Object*>& copies)
        : ordinals_(ordinals), copies_(copies) {}

    Object* remap(Object* original) const override {
        const std::uint32_t ordinal = ordinals_.find(original);
        return ordinal == OrdinalTable::none ? original : copies_[ordinal];
    }

  private:
    const OrdinalTable& ordinals_;
    const std::vector<Object*>& copies_;
};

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

struct CopyPlan::Details {
    std::vector<Source> sources;
    // Every component but the transforms, in creation order, with its type as it was seen.
    std::vector<const Component*> components;
    std::vector<const std::type_info*> typeInfos;
    std::vector<const ComponentType*> types;
    // Each object, its transform, then its other components, numbered in that order.
    OrdinalTable ordinals;
    std::size_t entries = 0;
    // Kept between copies so that a copy allocates nothing of its own bookkeeping.
    std::vector<Source> walked;
    std::vector<Object*> copies;
    std::vector<GameObject*> copiedObjects;

    // Walks the original into walked, and says whether the plan still describes it: the same
    // objects in the same places with the same components of the same types.
    bool fits(const GameObject& original) {
        walked.clear();
        collect(original, -1, walked);
        if (walked != sources) {
            return false;
        }
        std::size_t index = 0;
        for (const Source& source : sources) {
            const auto& list = source.object->components();
            for (std::size_t at = 1; at < list.size(); ++at, ++index) {
                const Component& component = *list[at];
                if (index >= components.size() || components[index] != &component ||
                    typeInfos[index] != &typeid(component)) {
                    return false;
                }
            }
        }
        return index == components.size();
    }

    // The plan for the tree fits() has just walked.
    void workOut(const ComponentRegistry& registry) {
        sources.swap(walked);
        components.clear();
        typeInfos.clear();
        types.clear();
        RecentTypes recentTypes(registry);
        for (const Source& source : sources) {
            const auto& list = source.object->components();
            assert(list.front().get() == &source.object->transform());
            for (std::size_t at = 1; at < list.size(); ++at) {
                const Component& component = *list[at];
                const ComponentType* type = recentTypes.typeOf(component);
                assert(type && type->create &&
                       "every component of a template has a registered type");
                components.push_back(&component);
                typeInfos.push_back(&typeid(component));
                types.push_back(type);
            }
        }
        entries = 2 * sources.size() + components.size();
        ordinals.reset(entries);
        std::uint32_t ordinal = 0;
        std::size_t index = 0;
        for (const Source& source : sources) {
            ordinals.add(source.object, ordinal++);
            ordinals.add(&source.object->transform(), ordinal++);
            for (std::size_t at = 1; at < source.object->components().size(); ++at) {
                ordinals.add(components[index++], ordinal++);
            }
        }
    }
};

CopyPlan::CopyPlan() : details_(std::make_unique<Details>()) {}

CopyPlan::~CopyPlan() = default;

GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                       const ComponentRegistry& registry) {
    CopyPlan plan;
    return copyObject(original, target, parent, registry, plan);
}

GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                       const ComponentRegistry& registry, CopyPlan& plan) {
    CopyPlan::Details& details = *plan.details_;
    if (!details.fits(original)) {
        details.workOut(registry);
    }

    // Objects and components first, inactive at the root so nothing wakes half-filled. Every
    // object's transform is its first component, the copy's as the original's, so the two
    // component lists match index by index. The copies are listed in the plan's order.
    std::vector<Object*>& copies = details.copies;
    copies.clear();
    copies.reserve(details.entries);
    std::vector<GameObject*>& copiedObjects = details.copiedObjects;
    copiedObjects.clear();
    copiedObjects.reserve(details.sources.size());
    std::size_t componentIndex = 0;
    for (const Source& source : details.sources) {
        const GameObject& from = *source.object;
        Transform* copyParent =
            source.parent < 0
                ? parent
                : &copiedObjects[static_cast<std::size_t>(source.parent)]->transform();
        GameObject& copy = target.createObject(from.name(), copyParent,
                                               source.parent < 0 ? false : from.activeSelf());
        copy.setLayer(from.layer());
        Transform& transform = copy.transform();
        const Transform& fromTransform = from.transform();
        transform.reserveChildren(fromTransform.children().size());
        transform.setLocalPosition(fromTransform.localPosition());
        transform.setLocalRotation(fromTransform.localRotation());
        transform.setLocalScale(fromTransform.localScale());
        copies.push_back(&copy);
        copies.push_back(&transform);
        for (std::size_t index = 1; index < from.components().size(); ++index) {
            copies.push_back(&copy.addComponent(details.types[componentIndex++]->create()));
        }
        copiedObjects.push_back(&copy);
    }

    // Then the field values, now that every internal reference has its counterpart.
    const Remapping remapping(details.ordinals, copies);
    componentIndex = 0;
    for (std::size_t object = 0; object < details.sources.size(); ++object) {
        const auto& components = details.sources[object].object->components();
        const auto& copied = copiedObjects[object]->components();
        assert(copied.size() == components.size());
        for (std::size_t index = 1; index < components.size(); ++index) {
            const Component& from = *components[index];
            Component& copy = *copied[index];
            const ComponentType& type = *details.types[componentIndex++];
            for (const FieldInfo& field : type.fields) {
                field.copy(from, copy, remapping);
            }
            if (type.isBehaviour) {
                static_cast<Behaviour&>(copy).setEnabled(
                    static_cast<const Behaviour&>(from).enabled());
            }
        }
    }

    GameObject& root = *copiedObjects.front();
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
