/*
 * Turns a type's reflect function into lists of named fields and operations, stored as type-erased
 * functions that take the owner. Components and records share one builder: Owner is Component for
 * the first and the record itself for the second. Each field forwards to the codec of its member's
 * type, and the record codec at the end builds its own list in the same way, so records nested in
 * records are handled by recursion. Base classes add to the same lists, so the order of calls in
 * reflect decides which of two fields with one name is kept.
 */
#pragma once

#include <cassert>
#include <type_traits>

#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_info.h"

namespace wakeline {

// Declares a type's serialised fields and content-callable operations. A component type C
// provides
//     static void reflect(TypeBuilder<C>& type) {
//         type.base<Catenary>()           // fields and operations of a reflected base class
//             .field("MaxSpeed", &SkiController::MaxSpeed)
//             .operation("Started", &GameHandler::Started);
//     }
// and a record type R (a plain struct held by value in a field) provides
//     static void reflect(RecordBuilder<R>& type);
template <class C, class Owner>
class BasicTypeBuilder {
  public:
    // Only refers to the caller's lists, which must outlive the builder. A null operations list
    // marks a record.
    BasicTypeBuilder(std::vector<BasicFieldInfo<Owner>>& fields,
                     std::vector<OperationInfo>* operations)
        : fields_(fields), operations_(operations) {}

    // Declaring is deduced apart from C because a pointer to an inherited member has the type of
    // the class that declares it, even when written as &C::member.
    template <class M, class Declaring>
    BasicTypeBuilder& field(std::string name, M Declaring::*member) {
        static_assert(std::is_base_of_v<Declaring, C> || std::is_same_v<Declaring, C>);
        BasicFieldInfo<Owner> info;
        info.name = std::move(name);
        info.typeName = FieldCodec<M>::typeName();
        // The lambdas capture just the member pointer, by value, so they stay valid after the
        // builder is gone. Their static_cast is unchecked: the owner passed in must really be a C.
        info.read = [member](Owner& owner, const nlohmann::json& json, ReadContext& context,
                             const std::string& path) {
            FieldCodec<M>::read(static_cast<C&>(owner).*member, json, context, path);
        };
        info.write = [member](const Owner& owner, const WriteContext& context) {
            return FieldCodec<M>::write(static_cast<const C&>(owner).*member, context);
        };
        info.copy = [member](const Owner& from, Owner& to, const CopyContext& context) {
            FieldCodec<M>::copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member,
                                context);
        };
        info.valueType = std::type_index(typeid(M));
        // The result points to an M, so cast it back only after comparing valueType with the
        // expected type.
        info.address = [member](const Owner& owner) -> const void* {
            return &(static_cast<const C&>(owner).*member);
        };
        replaceOrAdd(std::move(info));
        return *this;
    }

    template <class Declaring>
    BasicTypeBuilder& operation(std::string name, void (Declaring::*method)()) {
        addOperation(std::move(name), ArgumentKind::none,
                     [method](Component& target, const OperationArgument&) {
                         (static_cast<C&>(target).*method)();
                     });
        return *this;
    }

    // Reference and const are stripped from A, so a method taking const std::string& is registered
    // as text just like one taking std::string.
    template <class Declaring, class A>
    BasicTypeBuilder& operation(std::string name, void (Declaring::*method)(A)) {
        using Argument = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Argument, int> || std::is_same_v<Argument, float> ||
                          std::is_same_v<Argument, bool> || std::is_same_v<Argument, std::string>,
                      "content can pass one int, float, bool or string");
        addOperation(std::move(name), kindOf<Argument>(),
                     [method](Component& target, const OperationArgument& argument) {
                         (static_cast<C&>(target).*method)(std::get<Argument>(argument));
                     });
        return *this;
    }

    // Fields and operations of a base class that has its own reflect function.
    template <class Base>
    BasicTypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, C>);
        // The base builder keeps the same Owner. For components that makes it a TypeBuilder<Base>;
        // for a record R it is a BasicTypeBuilder<Base, R>, which Base::reflect must be able to
        // accept.
        BasicTypeBuilder<Base, Owner> baseBuilder(fields_, operations_);
        Base::reflect(baseBuilder);
        return *this;
    }

  private:
    template <class Argument>
    static constexpr ArgumentKind kindOf() {
        if constexpr (std::is_same_v<Argument, int>) {
            return ArgumentKind::integer;
        } else if constexpr (std::is_same_v<Argument, float>) {
            return ArgumentKind::number;
        } else if constexpr (std::is_same_v<Argument, bool>) {
            return ArgumentKind::boolean;
        } else {
            return ArgumentKind::text;
        }
    }
    // A repeated name replaces the earlier field but keeps its position. If a base adds A and B
    // and the derived type then adds its own A, the list is still A, B, with A now reaching the
    // derived member. Call base before the type's own fields, or the base's version replaces them.
    void replaceOrAdd(BasicFieldInfo<Owner> info) {
        for (auto& existing : fields_) {
            if (existing.name == info.name) {
                existing = std::move(info);
                return;
            }
        }
        fields_.push_back(std::move(info));
    }
    void addOperation(std::string name, ArgumentKind kind,
                      std::function<void(Component&, const OperationArgument&)> call) {
        assert(operations_ && "records have no operations");
        // Unlike fields, operations are appended without looking for an equal name, so both
        // entries stay in the list.
        operations_->push_back(OperationInfo{std::move(name), kind, std::move(call)});
    }

    std::vector<BasicFieldInfo<Owner>>& fields_;
    std::vector<OperationInfo>* operations_;
};

template <class C>
using TypeBuilder = BasicTypeBuilder<C, Component>;
template <class R>
using RecordBuilder = BasicTypeBuilder<R, R>;

// Records: a JSON object with the record's fields by name; unknown names are errors and absent
// ones keep their defaults.
template <class R>
requires requires(RecordBuilder<R>& builder) {
    // Selects this codec for types whose reflect accepts a RecordBuilder; a component's reflect,
    // taking a TypeBuilder, does not match.
    R::reflect(builder);
}
struct FieldCodec<R> {
    static const std::vector<BasicFieldInfo<R>>& fields() {
        // Built on first use and then shared by every read, write and copy of R.
        static const std::vector<BasicFieldInfo<R>> list = [] {
            std::vector<BasicFieldInfo<R>> result;
            RecordBuilder<R> builder(result, nullptr);
            R::reflect(builder);
            return result;
        }();
        return list;
    }
    static std::string typeName() { return readableTypeName(typeid(R)); }
    static void read(R& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        if (!json.is_object()) {
            context.fail(path, "expected an object with the fields of " + typeName() + ", found " +
                                   describeJson(json));
        }
        // Walks the JSON keys rather than the field list, so a field the JSON leaves out is not
        // touched and keeps the value it had before the call.
        for (const auto& [key, fieldJson] : json.items()) {
            const BasicFieldInfo<R>* field = nullptr;
            for (const auto& candidate : fields()) {
                if (candidate.name == key) {
                    field = &candidate;
                }
            }
            if (field == nullptr) {
                // The field is dereferenced right after this, so fail must not return.
                context.fail(path + "/" + key, typeName() + " has no field \"" + key + "\"");
            }
            field->read(value, fieldJson, context, path + "/" + key);
        }
    }
    static nlohmann::json write(const R& value, const WriteContext& context) {
        // Starts as an object because a default json is null, and a record without fields would
        // then be written as a null that read refuses.
        nlohmann::json result = nlohmann::json::object();
        for (const auto& field : fields()) {
            result[field.name] = field.write(value, context);
        }
        return result;
    }
    static void copy(const R& from, R& to, const CopyContext& context) {
        // Copies through each field's codec instead of assigning the whole struct, so references
        // inside records get the copy context too. Members that reflect does not name keep their
        // value in the destination.
        for (const auto& field : fields()) {
            field.copy(from, to, context);
        }
    }
};

}  // namespace wakeline
