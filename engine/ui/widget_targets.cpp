#include "engine/ui/widget_targets.h"

#include <algorithm>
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

// Calls visit for every object of the loaded scenes, active scene first.
template <class Visit>
void forEachObject(const Runtime& runtime, Visit visit) {
    for (Scene* scene : runtime.loadedScenes()) {
        for (const auto& object : scene->objects()) {
            visit(*object);
        }
    }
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

std::vector<GameObject*> findByField(const Runtime& runtime, const ComponentRegistry& registry,
                                     const MemberTarget& target) {
    Candidates choice;
    FieldDescription description(registry);
    forEachObject(runtime, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            const ComponentType* type = registry.typeOf(*component);
            const FieldInfo* field = type ? type->findField(target.member) : nullptr;
            if (type == nullptr || type->name != target.className || field == nullptr) {
                continue;
            }
            description.clear();
            field->write(*component, description);
            for (const Object* described : description.described()) {
                choice.offer(objectOf(described));
            }
        }
    });
    return std::move(choice.all());
}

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

std::vector<GameObject*> findByBinding(const Runtime& runtime, const ComponentRegistry& registry,
                                       const MemberTarget& target) {
    Candidates choice;
    const std::type_index bindingList(typeid(std::vector<OperationBinding>));
    forEachObject(runtime, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            const ComponentType* type = registry.typeOf(*component);
            if (type == nullptr) {
                continue;
            }
            for (const FieldInfo& field : type->fields) {
                if (field.valueType != bindingList) {
                    continue;
                }
                const auto& bindings =
                    *static_cast<const std::vector<OperationBinding>*>(field.address(*component));
                // Only widgets take the pointer; an enable binding on a panel is no control.
                if (callsOperation(registry, bindings, target) && UiLayout::placementOf(object)) {
                    choice.offer(&object);
                }
            }
        }
    });
    return std::move(choice.all());
}

}  // namespace

GameObject* firstActive(const std::vector<GameObject*>& candidates) {
    for (GameObject* candidate : candidates) {
        if (candidate->activeInHierarchy()) {
            return candidate;
        }
    }
    return candidates.empty() ? nullptr : candidates.front();
}

std::vector<GameObject*> findWidgetTargets(const Runtime& runtime,
                                           const ComponentRegistry& registry,
                                           std::string_view target) {
    MemberTarget member;
    if (target.starts_with('@')) {
        return splitMember(target, member) ? findByField(runtime, registry, member)
                                           : std::vector<GameObject*>();
    }
    if (target.starts_with('#')) {
        return splitMember(target, member) ? findByBinding(runtime, registry, member)
                                           : std::vector<GameObject*>();
    }
    Candidates choice;
    for (Scene* scene : runtime.loadedScenes()) {
        choice.offer(scene->findByPath(target));
    }
    return std::move(choice.all());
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
