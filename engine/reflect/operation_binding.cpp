/*
 * Runs the operation calls that content attaches to events, and reads, writes and copies those
 * bindings. Reading has two stages: read stores the operation and argument at once, then leaves
 * one callback to fill in the target and a second to choose the component and check the operation
 * against the registry. Both callbacks keep a raw pointer to the binding being read, and the
 * second also one to the context, so neither may move or go away before they have run. Later calls
 * go from invokeAll through invoke to the registry, by operation name.
 */
#include "engine/reflect/operation_binding.h"

#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

void OperationBinding::invoke(const ComponentRegistry& registry) const {
    Component* component = target.get();
    if (component == nullptr) {
        return;
    }
    std::string error;
    // A failed call is only printed, not thrown, so the bindings after this one in invokeAll still
    // run.
    if (!registry.call(*component, operation, argument, &error)) {
        // Checked at load time; reaching this means the binding was built in code.
        std::fprintf(stderr, "wakeline: binding on \"%s\": %s\n",
                     component->gameObject().path().c_str(), error.c_str());
    }
}

void invokeAll(const std::vector<OperationBinding>& bindings, const ComponentRegistry& registry) {
    // Copy: an operation may change the list (a panel rebinding its own button).
    const std::vector<OperationBinding> snapshot = bindings;
    // Each target handle is looked up when its turn comes, so a component destroyed by an earlier
    // operation is skipped. Bindings added to the list meanwhile first run at the next invokeAll.
    for (const OperationBinding& binding : snapshot) {
        binding.invoke(registry);
    }
}

namespace {

// The JSON type alone picks the variant alternative: 3 becomes an int, 3.0 a float and "3" a
// string. An explicit null gives the same empty argument as leaving the key out.
OperationArgument readArgument(const nlohmann::json& json, ReadContext& context,
                               const std::string& path) {
    switch (json.type()) {
        case nlohmann::json::value_t::null:
            return std::monostate{};
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: {
            int number = 0;
            // Goes through the int codec so that a whole number here follows the same rules as in
            // an int field.
            FieldCodec<int>::read(number, json, context, path);
            return number;
        }
        case nlohmann::json::value_t::number_float:
            return codec::readNumber(json, context, path);
        default:
            context.fail(path, "expected no argument or one number, boolean or string, found " +
                                   describeJson(json));
    }
}

}  // namespace

void FieldCodec<OperationBinding>::read(OperationBinding& value, const nlohmann::json& json,
                                        ReadContext& context, const std::string& path) {
    if (!json.is_object()) {
        context.fail(path, "expected a binding {\"target\", \"operation\", \"argument\"}, found " +
                               describeJson(json));
    }
    for (const auto& [key, _] : json.items()) {
        if (key != "target" && key != "operation" && key != "argument") {
            context.fail(path + "/" + key, "a binding has no \"" + key + "\"");
        }
    }
    if (!json.contains("target") || !json.contains("operation")) {
        context.fail(path, "a binding needs a \"target\" and an \"operation\"");
    }
    // nlohmann's const operator[] needs the key to exist, which the check above guarantees for
    // both keys.
    FieldCodec<std::string>::read(value.operation, json["operation"], context, path + "/operation");
    value.argument = json.contains("argument")
                         ? readArgument(json["argument"], context, path + "/argument")
                         : OperationArgument{};
    // Clears what the binding held before, since the later check takes a non-empty target to mean
    // that this read found a component.
    value.target.reset();
    // The target names a component, or an object: then its first component that has the
    // operation. Either way the operation must exist there and take this argument.
    OperationBinding* binding = &value;
    ReadContext* reader = &context;
    // Carries an object target from the first callback to the second. It is shared because both
    // callbacks run after this function's locals are gone.
    auto targetObject = std::make_shared<Handle<GameObject>>();
    context.resolveLater(json["target"], path + "/target",
                         [binding, targetObject](const ReferenceTarget& target) -> std::string {
                             if (target.component != nullptr) {
                                 binding->target = Handle<Component>(target.component);
                             } else {
                                 *targetObject = Handle<GameObject>(target.object);
                             }
                             return {};
                         });
    context.afterResolve([binding, reader, path, targetObject] {
        const auto* registry = Runtime::current().service<ComponentRegistry>();
        // With no registry there is nothing to search or check; a binding that named an object
        // then keeps an empty target, and invoke does nothing.
        if (registry == nullptr) {
            return;
        }
        if (GameObject* object = targetObject->get()) {
            // The first component with the operation's name wins, whatever argument it takes. If
            // its argument kind does not fit, the check below reports that instead of trying the
            // next component.
            for (const auto& component : object->components()) {
                const ComponentType* type = registry->typeOf(*component);
                if (type && type->findOperation(binding->operation)) {
                    binding->target = Handle<Component>(component.get());
                    break;
                }
            }
            if (!binding->target) {
                reader->fail(path + "/operation", "object \"" + object->name() +
                                                      "\" has no component with an operation \"" +
                                                      binding->operation + "\"");
            }
        }
        Component* target = binding->target.get();
        // A reference that resolved to nothing is accepted here and leaves the binding empty.
        if (target == nullptr) {
            return;
        }
        const ComponentType* type = registry->typeOf(*target);
        const OperationInfo* operation = type ? type->findOperation(binding->operation) : nullptr;
        if (operation == nullptr) {
            reader->fail(path + "/operation", (type ? type->name : std::string("the target")) +
                                                  " has no operation \"" + binding->operation +
                                                  "\"");
        }
        const ArgumentKind given = argumentKindOf(binding->argument);
        // A whole number also fits an operation that takes a float, so content may write 3 for
        // 3.0; 2.5 for an int operation is refused. The check converts nothing: the binding still
        // holds an int.
        const bool fits =
            given == operation->argument ||
            (operation->argument == ArgumentKind::number && given == ArgumentKind::integer);
        if (!fits) {
            reader->fail(path + "/argument",
                         "operation \"" + binding->operation + "\" takes " +
                             std::string(argumentKindName(operation->argument)) + ", given " +
                             std::string(argumentKindName(given)));
        }
    });
}

nlohmann::json FieldCodec<OperationBinding>::write(const OperationBinding& value,
                                                   const WriteContext& context) {
    // Two-element lists that start with a string make nlohmann build an object here, not an array.
    // A binding read with an object as its target is written with the component found for it.
    nlohmann::json result = {{"target", context.describe(value.target.get())},
                             {"operation", value.operation}};
    std::visit(
        [&](const auto& argument) {
            // An empty argument writes no key, which read turns back into an empty argument.
            if constexpr (!std::is_same_v<std::decay_t<decltype(argument)>, std::monostate>) {
                result["argument"] = argument;
            }
        },
        value.argument);
    return result;
}

void FieldCodec<OperationBinding>::copy(const OperationBinding& from, OperationBinding& to,
                                        const CopyContext& context) {
    // The target goes through the handle codec so that a reference into the copied original can be
    // re-pointed into the copy; the name and argument are plain values.
    FieldCodec<Handle<Component>>::copy(from.target, to.target, context);
    to.operation = from.operation;
    to.argument = from.argument;
}

}  // namespace wakeline
