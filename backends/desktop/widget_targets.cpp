/*
 * Resolves a widget target string to a game object by one of three searches, chosen by its first
 * character. The '@' and '#' forms walk the active objects through firstActive and ask the
 * registry for each component's reflected type: '@' then follows a handle with objectOfReference,
 * '#' looks through binding lists with callsOperation. Other strings are walked as a path from the
 * scene roots. The searches go in scene order and pass over inactive matches, so a later active
 * one can still be found. Nothing is cached; each call searches afresh.
 */
#include "backends/desktop/widget_targets.h"

#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/operation_binding.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace wakeline::desktop {

namespace {

// The object of a reference field of one of the handle kinds a widget is held by.
GameObject* objectOfReference(const FieldInfo& field, const Component& owner) {
    // A field may carry no address function; it is then treated like a null reference.
    const void* address = field.address ? field.address(owner) : nullptr;
    if (address == nullptr) {
        return nullptr;
    }
    // Turns an empty handle into null. The widget headers are included because the conversion
    // from, say, Slider* to Component* needs the full class.
    auto componentObject = [](const Component* component) {
        return component != nullptr ? &component->gameObject() : nullptr;
    };
    // The address is untyped, so the exact handle type has to be known before the cast. Handles to
    // different classes are unrelated types: a new kind of reference needs its own branch here,
    // even if its class derives from Component.
    const std::type_index type = field.valueType;
    if (type == typeid(Handle<GameObject>)) {
        return static_cast<const Handle<GameObject>*>(address)->get();
    }
    if (type == typeid(Handle<Transform>)) {
        return componentObject(static_cast<const Handle<Transform>*>(address)->get());
    }
    if (type == typeid(Handle<RectTransform>)) {
        return componentObject(static_cast<const Handle<RectTransform>*>(address)->get());
    }
    if (type == typeid(Handle<Slider>)) {
        return componentObject(static_cast<const Handle<Slider>*>(address)->get());
    }
    if (type == typeid(Handle<Button>)) {
        return componentObject(static_cast<const Handle<Button>*>(address)->get());
    }
    if (type == typeid(Handle<Image>)) {
        return componentObject(static_cast<const Handle<Image>*>(address)->get());
    }
    if (type == typeid(Handle<Component>)) {
        return componentObject(static_cast<const Handle<Component>*>(address)->get());
    }
    return nullptr;
}

// Compares the target's registered type name exactly, so a binding to a class derived from
// className does not match. Bindings whose target is gone are passed over.
bool callsOperation(const std::vector<OperationBinding>& bindings,
                    const ComponentRegistry& registry, std::string_view className,
                    std::string_view operation) {
    for (const OperationBinding& binding : bindings) {
        const Component* target = binding.target.get();
        if (target == nullptr || binding.operation != operation) {
            continue;
        }
        const ComponentType* type = registry.typeOf(*target);
        if (type != nullptr && type->name == className) {
            return true;
        }
    }
    return false;
}

// Calls visit on active objects in scene and object order and stops at the first one it accepts,
// so what visit captured still describes that object afterwards.
template <class Visit>
GameObject* firstActive(const Runtime& runtime, Visit&& visit) {
    for (Scene* scene : runtime.loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->activeInHierarchy() && visit(*object)) {
                return object.get();
            }
        }
    }
    return nullptr;
}

}  // namespace

GameObject* findWidgetTarget(const Runtime& runtime, const ComponentRegistry& registry,
                             std::string_view target) {
    if (target.empty()) {
        return nullptr;
    }
    const char kind = target.front();
    if (kind == '@' || kind == '#') {
        std::string_view rest = target.substr(1);
        std::size_t dot = rest.find('.');
        // Both names must be non-empty: "@.Field" fails on dot == 0 and "@Class." on dot + 1 ==
        // rest.size(). The split is at the first dot, so any later dot stays in the member name.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
            return nullptr;
        }
        std::string_view className = rest.substr(0, dot);
        std::string_view member = rest.substr(dot + 1);
        if (kind == '@') {
            GameObject* found = nullptr;
            // The returned object is ignored: it is the one owning the field, while the caller
            // wants the object the field points to, which the lambda leaves in found.
            firstActive(runtime, [&](GameObject& object) {
                for (const auto& component : object.components()) {
                    const ComponentType* type = registry.typeOf(*component);
                    if (type == nullptr || type->name != className) {
                        continue;
                    }
                    if (const FieldInfo* field = type->findField(member)) {
                        found = objectOfReference(*field, *component);
                        if (found != nullptr && found->activeInHierarchy()) {
                            return true;
                        }
                        // Without this reset, an inactive object seen last would be returned when
                        // the scan ends with no match.
                        found = nullptr;
                    }
                }
                return false;
            });
            return found;
        }
        return firstActive(runtime, [&](GameObject& object) {
            for (const auto& component : object.components()) {
                const ComponentType* type = registry.typeOf(*component);
                if (type == nullptr) {
                    continue;
                }
                for (const FieldInfo& field : type->fields) {
                    // The type check must come before the cast below, which trusts it.
                    if (field.valueType != typeid(std::vector<OperationBinding>) ||
                        !field.address) {
                        continue;
                    }
                    const auto* bindings = static_cast<const std::vector<OperationBinding>*>(
                        field.address(*component));
                    if (bindings != nullptr &&
                        callsOperation(*bindings, registry, className, member)) {
                        // Accepts the object holding the binding, which is the widget, rather than
                        // the one whose operation it calls.
                        return true;
                    }
                }
            }
            return false;
        });
    }
    // An object path: the first segment names a root, the rest its descendants.
    std::size_t slash = target.find('/');
    // For "Canvas/MainPanel/Play" slash is 6: the root name is "Canvas" and "MainPanel/Play" goes
    // to find. With no slash, substr takes the whole target and the root itself is the answer.
    std::string_view rootName = target.substr(0, slash);
    for (Scene* scene : runtime.loadedScenes()) {
        for (Transform* root : scene->roots()) {
            // Root names may repeat, within a scene or across scenes, so a root whose path leads
            // nowhere active does not end the search.
            if (root->gameObject().name() != rootName) {
                continue;
            }
            Transform* found =
                slash == std::string_view::npos ? root : root->find(target.substr(slash + 1));
            if (found != nullptr && found->gameObject().activeInHierarchy()) {
                return &found->gameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace wakeline::desktop
