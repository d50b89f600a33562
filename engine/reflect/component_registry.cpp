/*
 * Looks up component types, their fields and their operations by name or by C++ type, and calls
 * operations with arguments checked at run time. The registry owns the type records, and its
 * lookup maps hold plain pointers to them. A call goes from the component's dynamic type to its
 * record, then to the named operation, and reaches the operation only if the argument's kind fits.
 * Failed lookups give null and failed calls give false, with a message if the caller asked for
 * one.
 */
#include "engine/reflect/component_registry.h"

#include <cxxabi.h>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace wakeline {

namespace {

// Turns the compiler's name into a short one: "wakeline::Rigidbody" becomes "Rigidbody". The
// demangled buffer is allocated with malloc, hence std::free as the deleter. If demangling fails,
// the raw name is used.
std::string readableName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

std::string readableTypeName(const std::type_info& type) {
    return readableName(type.name());
}

std::string readableTypeName(std::type_index type) {
    return readableName(type.name());
}

std::string_view argumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::none:
            return "no argument";
        case ArgumentKind::integer:
            return "a whole number";
        case ArgumentKind::number:
            return "a number";
        case ArgumentKind::boolean:
            return "true or false";
        case ArgumentKind::text:
            return "a string";
    }
    return "?";
}

// Relies on OperationArgument listing its alternatives in the same order as ArgumentKind; changing
// one means changing the other.
ArgumentKind argumentKindOf(const OperationArgument& argument) {
    return static_cast<ArgumentKind>(argument.index());
}

const FieldInfo* ComponentType::findField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

const OperationInfo* ComponentType::findOperation(std::string_view operationName) const {
    for (const OperationInfo& operation : operations) {
        if (operation.name == operationName) {
            return &operation;
        }
    }
    return nullptr;
}

ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    assert(!byName_.count(type->name) && "component type registered twice");
    // Taken before the pointer is moved into types_. The record itself stays put when that vector
    // grows, so this reference and the map entries remain valid.
    ComponentType& added = *type;
    byName_[added.name] = &added;
    byType_[added.type] = &added;
    // typeOf also remembers types it did not find. Without clearing, a component type looked up
    // before its registration would stay unknown.
    byTypeInfo_.clear();
    types_.push_back(std::move(type));
    return added;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

// typeid on the reference gives the most derived type. Its type_info address is the cache key, and
// the slower lookup by type_index runs once per address until the next insert; a null result is
// cached too.
const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    const std::type_info* info = &typeid(component);
    auto known = byTypeInfo_.find(info);
    if (known == byTypeInfo_.end()) {
        known = byTypeInfo_.emplace(info, find(std::type_index(*info))).first;
    }
    return known->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> result;
    for (const auto& type : types_) {
        result.push_back(type->name);
    }
    return result;
}

bool ComponentRegistry::call(Component& target, std::string_view operation,
                             const OperationArgument& argument, std::string* error) const {
    const ComponentType* type = typeOf(target);
    const OperationInfo* info = type ? type->findOperation(operation) : nullptr;
    if (info == nullptr) {
        if (error) {
            *error = (type ? type->name : readableTypeName(typeid(target))) +
                     " has no operation \"" + std::string(operation) + "\"";
        }
        return false;
    }
    // Works on a copy because the caller's argument is const. The conversion goes one way: 3 is
    // accepted as 3.0 for a number, but 3.0 is refused for a whole number. Integers beyond
    // 16777216 may be rounded, as a float cannot hold them all.
    OperationArgument passed = argument;
    // Whole numbers serve where a number is wanted.
    if (info->argument == ArgumentKind::number &&
        argumentKindOf(argument) == ArgumentKind::integer) {
        passed = static_cast<float>(std::get<int>(argument));
    }
    // Must pass before the call, so that an operation receives only the kind it declared.
    if (argumentKindOf(passed) != info->argument) {
        if (error) {
            *error = "operation \"" + std::string(operation) + "\" takes " +
                     std::string(argumentKindName(info->argument)) + ", given " +
                     std::string(argumentKindName(argumentKindOf(argument)));
        }
        return false;
    }
    info->call(target, passed);
    return true;
}

}  // namespace wakeline
