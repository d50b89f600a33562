#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/contexts.h"

namespace wakeline {

class Component;

// A reflected field of a component (Owner = Component) or of a record. The functions take the
// owner as its most-derived object seen through Owner.
template <class Owner>
struct BasicFieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Owner&, const nlohmann::json&, ReadContext&, const std::string&)> read;
    std::function<nlohmann::json(const Owner&, const WriteContext&)> write;
    std::function<void(const Owner&, Owner&, const CopyContext&)> copy;
    // The member's C++ type and address, for tools that look into fields of a known type (the
    // runner finds the widgets whose bindings call an operation).
    std::type_index valueType = std::type_index(typeid(void));
    std::function<const void*(const Owner&)> address;
};
using FieldInfo = BasicFieldInfo<Component>;

// The argument an operation bound in content takes: none, or one int, float, bool or string.
using OperationArgument = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgumentKind { none, integer, number, boolean, text };

std::string_view argumentKindName(ArgumentKind kind);
ArgumentKind argumentKindOf(const OperationArgument& argument);

// An operation that content may call: buttons, pointer events, animation events, bindings.
struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::none;
    std::function<void(Component&, const OperationArgument&)> call;
};

// Everything the engine knows about one component type, declared once by the type itself.
struct ComponentType {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    // A plain function: a scene load makes tens of thousands of components through it.
    std::unique_ptr<Component> (*create)() = nullptr;
    // A Behaviour (it can be disabled), known without a cast.
    bool isBehaviour = false;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* findField(std::string_view fieldName) const;
    const OperationInfo* findOperation(std::string_view operationName) const;
};

}  // namespace wakeline
