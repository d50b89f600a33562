#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_info.h"

namespace wakeline {

class ComponentRegistry;

// A call that content wires to an event (a button's click, a pointer going down, an object
// being enabled): a target component, one of its reflected operations and its argument.
// In content: {"target": {"ref": "loader"}, "operation": "LoadLevel", "argument": "Game"}.
struct OperationBinding {
    Handle<Component> target;
    std::string operation;
    OperationArgument argument;

    // Calls the operation; an empty target (destroyed since) is skipped silently, as the bound
    // control outlived what it controls.
    void invoke(const ComponentRegistry& registry) const;
};

// Calls every binding of the list, in order.
void invokeAll(const std::vector<OperationBinding>& bindings, const ComponentRegistry& registry);

template <>
struct FieldCodec<OperationBinding> {
    static std::string typeName() { return "operation binding"; }
    static void read(OperationBinding& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path);
    static nlohmann::json write(const OperationBinding& value, const WriteContext& context);
    static void copy(const OperationBinding& from, OperationBinding& to,
                     const CopyContext& context);
};

}  // namespace wakeline
