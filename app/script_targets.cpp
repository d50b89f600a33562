/*
 * Resolves the target text of a script action to a game object and checks such text against the
 * component registry. A leading "@" finds the object a component field refers to, a leading "#"
 * finds the widget whose binding calls an operation, and anything else is a path. The searches
 * offer their candidates to a Choice, which settles between several matches. checkScriptTarget
 * looks at no scene, so it can explain a misspelled class or member before any object exists.
 */
#include "app/script_targets.h"

#include <vector>

#include "app/field_description.h"
#include "engine/content/engine_context.h"
#include "engine/reflect/operation_binding.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {
namespace {

// Both halves are stored without the leading sign, and splitMember fills them only when it
// succeeds.
struct MemberTarget {
    std::string className;
    std::string member;
};

// "@GameHandler.Panel" and "#GameHandler.Started" split into class and member.
bool splitMember(std::string_view target, MemberTarget& result) {
    auto dot = target.find('.');
    // Both halves must be non-empty: "@.Panel" has its dot at 1 and "@Game." ends with it, so both
    // fail. The first dot splits, so "@A.b.c" gives member "b.c".
    if (dot == std::string_view::npos || dot <= 1 || dot + 1 >= target.size()) {
        return false;
    }
    // For "@GameHandler.Panel" the dot is at 12, so the class is the 11 characters after the sign.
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

// Keeps the first candidate, replaced by the first one active in the hierarchy.
class Choice {
  public:
    void offer(GameObject* object) {
        // Once an active object is held, later offers change nothing. Offering inactive A, then
        // active B, then active C leaves B.
        if (object == nullptr || (chosen_ && chosen_->activeInHierarchy())) {
            return;
        }
        if (!chosen_ || object->activeInHierarchy()) {
            chosen_ = object;
        }
    }
    GameObject* chosen() const { return chosen_; }

  private:
    GameObject* chosen_ = nullptr;
};

// A component stands for the game object it sits on. Null or any other kind of Object gives null,
// which Choice::offer ignores.
GameObject* objectOf(const Object* described) {
    if (auto* object = dynamic_cast<const GameObject*>(described)) {
        // The description hands out const pointers, while callers of the search need an object
        // they can act on.
        return const_cast<GameObject*>(object);
    }
    if (auto* component = dynamic_cast<const Component*>(described)) {
        return &const_cast<Component*>(component)->gameObject();
    }
    return nullptr;
}

// The field is not read by its type: it is written into a description, and the objects the
// description met are the candidates. This way one path serves single references and lists alike.
GameObject* findByField(const EngineContext& context, const MemberTarget& target) {
    Choice choice;
    FieldDescription description(context.registry, &context.assets);
    forEachObject(context.runtime, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            const ComponentType* type = context.registry.typeOf(*component);
            const FieldInfo* field = type ? type->findField(target.member) : nullptr;
            // The class name must match exactly; a component of a derived type registered under
            // another name is passed over.
            if (type == nullptr || type->name != target.className || field == nullptr) {
                continue;
            }
            // The description is reused for each matching component, so it is cleared first to
            // keep earlier references out of this field's candidates.
            description.clear();
            field->write(*component, description);
            for (const Object* described : description.described()) {
                choice.offer(objectOf(described));
            }
        }
    });
    return choice.chosen();
}

bool callsOperation(const EngineContext& context, const std::vector<OperationBinding>& bindings,
                    const MemberTarget& target) {
    for (const OperationBinding& binding : bindings) {
        // A binding without a target has no type to compare and is skipped.
        const Component* bound = binding.target.get();
        const ComponentType* type = bound ? context.registry.typeOf(*bound) : nullptr;
        if (type && type->name == target.className && binding.operation == target.member) {
            return true;
        }
    }
    return false;
}

// The result is the widget that carries the binding, not the component whose operation it calls.
GameObject* findByBinding(const EngineContext& context, const MemberTarget& target) {
    Choice choice;
    const std::type_index bindingList(typeid(std::vector<OperationBinding>));
    forEachObject(context.runtime, [&](GameObject& object) {
        // Only widgets take the pointer; an enable binding on a panel is no control.
        if (!UiLayout::placementOf(object)) {
            return;
        }
        for (const auto& component : object.components()) {
            const ComponentType* type = context.registry.typeOf(*component);
            if (type == nullptr) {
                continue;
            }
            for (const FieldInfo& field : type->fields) {
                // This comparison is what makes the static_cast below valid: the field's address
                // is untyped, and only an exact match of the stored type may be read as a binding
                // list.
                if (field.valueType != bindingList) {
                    continue;
                }
                const auto& bindings =
                    *static_cast<const std::vector<OperationBinding>*>(field.address(*component));
                if (callsOperation(context, bindings, target)) {
                    // A widget with two matching fields is offered twice, which does not change
                    // the choice.
                    choice.offer(&object);
                }
            }
        }
    });
    return choice.chosen();
}

}  // namespace

// Malformed member text gives null just like a target that is not found; checkScriptTarget tells
// the two apart.
GameObject* findScriptTarget(const EngineContext& context, std::string_view target) {
    MemberTarget member;
    if (target.starts_with('@')) {
        return splitMember(target, member) ? findByField(context, member) : nullptr;
    }
    if (target.starts_with('#')) {
        return splitMember(target, member) ? findByBinding(context, member) : nullptr;
    }
    Choice choice;
    for (Scene* scene : context.runtime.loadedScenes()) {
        // The same path may exist in several loaded scenes; an active object in a later scene
        // beats an inactive one in an earlier scene.
        choice.offer(scene->findByPath(target));
    }
    return choice.chosen();
}

std::string checkScriptTarget(const EngineContext& context, std::string_view target) {
    if (target.empty()) {
        return "empty target";
    }
    // A path can only be judged against loaded scenes, so any non-empty one is accepted here.
    if (!target.starts_with('@') && !target.starts_with('#')) {
        return "";
    }
    MemberTarget member;
    // "@Panel" gives: expected @Class.Field, found "@Panel".
    if (!splitMember(target, member)) {
        return "expected " + std::string(1, target[0]) + "Class." +
               (target[0] == '@' ? "Field" : "Operation") + ", found \"" + std::string(target) +
               "\"";
    }
    // The class has to be known before its member can be looked up, so this test comes before the
    // field and operation tests.
    const ComponentType* type = context.registry.find(member.className);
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
