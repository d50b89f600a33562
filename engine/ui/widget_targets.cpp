#include "engine/ui/widget_targets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/field_description.h"
#include "engine/reflect/operation_binding.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {
namespace {

struct MemberTarget {
    std::string className;
    std::string member;
};

// "@GameHandler.Panel" and "#GameHandler.Started" split into class and member.
bool splitMember(std::string_view target, MemberTarget& result) {
    auto dot = target.find('.');
    if (dot == std::string_view::npos || dot <= 1 || dot + 1 >= target.size()) {
        return false;
    }
    result.className = std::string(target.substr(1, dot - 1));
    result.member = std::string(target.substr(dot + 1));
    return true;
}

// The candidates a target fits, each once, in the order they were found.
class Candidates {
  public:
    void offer(GameObject* object) {
        if (object && std::find(found_.begin(), found_.end(), object) == found_.end()) {
            found_.push_back(object);
        }
    }
    std::vector<GameObject*>& all() { return found_; }

  private:
    std::vector<GameObject*> found_;
};

GameObject* objectOf(const Object* described) {
    if (auto* object = dynamic_cast<const GameObject*>(described)) {
        return const_cast<GameObject*>(object);
    }
    if (auto* component = dynamic_cast<const Component*>(described)) {
        return &const_cast<Component*>(component)->gameObject();
    }
    return nullptr;
}

// One target being looked for: what it names and what fits it so far.
struct Search {
    enum class Kind { path, field, binding, malformed };
    Kind kind = Kind::malformed;
    std::string_view path;
    MemberTarget member;
    Candidates choice;

    explicit Search(std::string_view target) {
        if (!target.starts_with('@') && !target.starts_with('#')) {
            kind = Kind::path;
            path = target;
        } else if (splitMember(target, member)) {
            kind = target.starts_with('@') ? Kind::field : Kind::binding;
        }
    }
};

bool callsOperation(const ComponentRegistry& registry,
                    const std::vector<OperationBinding>& bindings, const MemberTarget& target) {
    for (const OperationBinding& binding : bindings) {
        const Component* bound = binding.target.get();
        const ComponentType* type = bound ? registry.typeOf(*bound) : nullptr;
        if (type && type->name == target.className && binding.operation == target.member) {
            return true;
        }
    }
    return false;
}

// One look through the scenes on behalf of several searches: each component is offered to every
// search it may fit. A scene holds thousands of components and few of them are of a type any
// search cares for, so what a type means to the searches is worked out once per type and a
// component of no interest costs one look-up.
class ScenePass {
  public:
    ScenePass(const ComponentRegistry& registry, std::vector<Search>& searches)
        : registry_(registry), searches_(searches), description_(registry) {}

    void offer(GameObject& object, const Component& component) {
        // Every object starts with its transform, so the last transform's type is kept apart
        // from the other components' and most transforms need no look-up at all.
        const Role& role =
            &component == &object.transform() ? roleOfTransform(component) : roleOf(component);
        if (role.type == nullptr) {
            return;
        }
        if (role.namedByField) {
            for (Search& search : searches_) {
                if (search.kind == Search::Kind::field &&
                    role.type->name == search.member.className) {
                    offerField(component, *role.type, search);
                }
            }
        }
        for (const FieldInfo* field : role.bindingFields) {
            const auto& bindings =
                *static_cast<const std::vector<OperationBinding>*>(field->address(component));
            for (Search& search : searches_) {
                // Only widgets take the pointer; an enable binding on a panel is no control.
                if (search.kind == Search::Kind::binding &&
                    callsOperation(registry_, bindings, search.member) &&
                    UiLayout::placementOf(object)) {
                    search.choice.offer(&object);
                }
            }
        }
    }

  private:
    // What a component type means to the searches; no type when nothing.
    struct Role {
        const ComponentType* type = nullptr;
        bool namedByField = false;  // the class of a field search
        // Its lists of bindings (comparing field types is not cheap).
        std::vector<const FieldInfo*> bindingFields;
    };

    const Role& roleOfTransform(const Component& transform) {
        const std::type_info* info = &typeid(transform);
        if (info != transformInfo_) {
            transformInfo_ = info;
            transformRole_ = &roleOf(transform);
        }
        return *transformRole_;
    }
    const Role& roleOf(const Component& component) {
        // A scene holds tens of thousands of components of a few dozen types: a small table in
        // front of the map answers most of them without hashing.
        const std::type_info* info = &typeid(component);
        const RecentRole& recent =
            recent_[(reinterpret_cast<std::uintptr_t>(info) >> 4) % recentSlots];
        return recent.info == info ? *recent.role : learnRole(component, info);
    }
    [[gnu::noinline]] const Role& learnRole(const Component& component,
                                            const std::type_info* info) {
        auto [at, added] = roles_.try_emplace(info);
        if (added) {
            at->second = describe(registry_.typeOf(component));
        }
        recent_[(reinterpret_cast<std::uintptr_t>(info) >> 4) % recentSlots] = {info, &at->second};
        return at->second;
    }
    Role describe(const ComponentType* type) const {
        Role role;
        if (type == nullptr) {
            return role;
        }
        role.namedByField = std::any_of(searches_.begin(), searches_.end(), [&](const Search& s) {
            return s.kind == Search::Kind::field && type->name == s.member.className;
        });
        const std::type_index bindingList(typeid(std::vector<OperationBinding>));
        for (const FieldInfo& field : type->fields) {
            if (field.valueType == bindingList) {
                role.bindingFields.push_back(&field);
            }
        }
        if (role.namedByField || !role.bindingFields.empty()) {
            role.type = type;
        }
        return role;
    }
    void offerField(const Component& component, const ComponentType& type, Search& search) {
        if (const FieldInfo* field = type.findField(search.member.member)) {
            description_.clear();
            field->write(component, description_);
            for (const Object* described : description_.described()) {
                search.choice.offer(objectOf(described));
            }
        }
    }

    const ComponentRegistry& registry_;
    std::vector<Search>& searches_;
    FieldDescription description_;
    // Keyed by the type_info object itself, as the registry keys its own answers.
    std::unordered_map<const std::type_info*, Role> roles_;
    const std::type_info* transformInfo_ = nullptr;
    const Role* transformRole_ = nullptr;
    // The map's nodes stay put, so the table may point into it.
    struct RecentRole {
        const std::type_info* info = nullptr;
        const Role* role = nullptr;
    };
    static constexpr std::size_t recentSlots = 64;
    std::array<RecentRole, recentSlots> recent_{};
};

}  // namespace

GameObject* firstActive(const std::vector<GameObject*>& candidates) {
    for (GameObject* candidate : candidates) {
        if (candidate->activeInHierarchy()) {
            return candidate;
        }
    }
    return candidates.empty() ? nullptr : candidates.front();
}

std::vector<std::vector<GameObject*>> findWidgetTargets(
    const Runtime& runtime, const ComponentRegistry& registry,
    const std::vector<std::string_view>& targets) {
    std::vector<Search> searches(targets.begin(), targets.end());
    const bool scansComponents =
        std::any_of(searches.begin(), searches.end(), [](const Search& search) {
            return search.kind == Search::Kind::field || search.kind == Search::Kind::binding;
        });
    ScenePass pass(registry, searches);
    for (Scene* scene : runtime.loadedScenes()) {
        for (Search& search : searches) {
            if (search.kind == Search::Kind::path) {
                search.choice.offer(scene->findByPath(search.path));
            }
        }
        if (!scansComponents) {
            continue;
        }
        for (const auto& object : scene->objects()) {
            for (const auto& component : object->components()) {
                pass.offer(*object, *component);
            }
        }
    }
    std::vector<std::vector<GameObject*>> found;
    for (Search& search : searches) {
        found.push_back(std::move(search.choice.all()));
    }
    return found;
}

std::vector<GameObject*> findWidgetTargets(const Runtime& runtime,
                                           const ComponentRegistry& registry,
                                           std::string_view target) {
    return std::move(findWidgetTargets(runtime, registry, std::vector{target}).front());
}

GameObject* findWidgetTarget(const Runtime& runtime, const ComponentRegistry& registry,
                             std::string_view target) {
    return firstActive(findWidgetTargets(runtime, registry, target));
}

std::string checkWidgetTarget(const ComponentRegistry& registry, std::string_view target) {
    if (target.empty()) {
        return "empty target";
    }
    if (!target.starts_with('@') && !target.starts_with('#')) {
        return "";
    }
    MemberTarget member;
    if (!splitMember(target, member)) {
        return "expected " + std::string(1, target[0]) + "Class." +
               (target[0] == '@' ? "Field" : "Operation") + ", found \"" + std::string(target) +
               "\"";
    }
    const ComponentType* type = registry.find(member.className);
    if (type == nullptr) {
        return "no component type \"" + member.className + "\"";
    }
    if (target[0] == '@' && type->findField(member.member) == nullptr) {
        return member.className + " has no field \"" + member.member + "\"";
    }
    if (target[0] == '#' && type->findOperation(member.member) == nullptr) {
        return member.className + " has no operation \"" + member.member + "\"";
    }
    return "";
}

}  // namespace wakeline
