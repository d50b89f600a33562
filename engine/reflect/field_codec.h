/*
 * Converts each supported field type from JSON, to JSON and into the same field of a copied
 * component, through static functions picked at compile time by template specialization. Plain
 * values are converted at once and copied by assignment. Lists hand each element to the element
 * type's codec and extend the path, so a nested failure names its exact place. Handles cannot be
 * settled while reading: they leave the context a callback holding the field's address, so the
 * field must stay where it is until that callback has run.
 */
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/reflect/contexts.h"

namespace wakeline {

// How one C++ field type is read from content, written to a report and copied into a template
// copy. Every reflected field's type has a FieldCodec; the codecs below cover the engine's
// value types, enums, handles, lists, assets (shared_ptr) and records (types with a static
// reflect(RecordBuilder<T>&)).
template <class T, class Enable = void>
struct FieldCodec;

// Short readable name of a C++ type for messages ("Text", "GameObject").
std::string readableTypeName(const std::type_info& type);
std::string readableTypeName(std::type_index type);

namespace codec {

float readNumber(const nlohmann::json& value, ReadContext& context, const std::string& path);
std::vector<float> readNumbers(const nlohmann::json& value, std::size_t minimum,
                               std::size_t maximum, ReadContext& context, const std::string& path);
// Returns an empty string when out was set to a fitting component, else the message for the failed
// reference. Rely on out only after an empty result.
std::string resolveComponent(Component*& out, const ReferenceTarget& target,
                             const std::type_info& wanted, bool (*fits)(Component*),
                             Component* (*find)(GameObject&));

}  // namespace codec

// Serves as the copy function and also as a mark: the list codec looks for this base to decide
// whether a whole vector can be assigned. A codec whose copy needs the CopyContext must not derive
// from it, or lists of that type would skip the remapping.
template <class T>
struct CopyByValue {
    static void copy(const T& from, T& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<bool> : CopyByValue<bool> {
    static std::string typeName() { return "bool"; }
    static void read(bool& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        // Strict about the kind: 0, 1 and "true" are refused. fail never returns, so the line
        // after the check runs only for a fitting value, here and in the codecs below.
        if (!json.is_boolean()) {
            context.fail(path, "expected true or false, found " + describeJson(json));
        }
        value = json.get<bool>();
    }
    static nlohmann::json write(const bool& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<int> : CopyByValue<int> {
    static std::string typeName() { return "int"; }
    static void read(int& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        // The kind is tested first, so 3.0, which the parser keeps as a floating-point number, is
        // refused. The range is compared in 64 bits because 3000000000 read straight into an int
        // would already have lost its value.
        if (!json.is_number_integer() ||
            json.get<std::int64_t>() < std::numeric_limits<int>::min() ||
            json.get<std::int64_t>() > std::numeric_limits<int>::max()) {
            context.fail(path, "expected a whole number, found " + describeJson(json));
        }
        value = json.get<int>();
    }
    static nlohmann::json write(const int& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<float> : CopyByValue<float> {
    static std::string typeName() { return "float"; }
    static void read(float& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        value = codec::readNumber(json, context, path);
    }
    static nlohmann::json write(const float& value, const WriteContext&) {
        // JSON has no NaN or infinity, so those are written as null, which read would not accept
        // back.
        return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
    }
};

template <>
struct FieldCodec<std::string> : CopyByValue<std::string> {
    static std::string typeName() { return "string"; }
    static void read(std::string& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        if (!json.is_string()) {
            context.fail(path, "expected a string, found " + describeJson(json));
        }
        value = json.get<std::string>();
    }
    static nlohmann::json write(const std::string& value, const WriteContext&) { return value; }
};

template <>
struct FieldCodec<Vector2> : CopyByValue<Vector2> {
    static std::string typeName() { return "Vector2"; }
    static void read(Vector2& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        const auto numbers = codec::readNumbers(json, 2, 2, context, path);
        value = {numbers[0], numbers[1]};
    }
    static nlohmann::json write(const Vector2& value, const WriteContext&) {
        return {value.x, value.y};
    }
};

template <>
struct FieldCodec<Vector3> : CopyByValue<Vector3> {
    static std::string typeName() { return "Vector3"; }
    static void read(Vector3& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        const auto numbers = codec::readNumbers(json, 3, 3, context, path);
        value = {numbers[0], numbers[1], numbers[2]};
    }
    static nlohmann::json write(const Vector3& value, const WriteContext&) {
        return {value.x, value.y, value.z};
    }
};

template <>
struct FieldCodec<Vector4> : CopyByValue<Vector4> {
    static std::string typeName() { return "Vector4"; }
    static void read(Vector4& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        const auto numbers = codec::readNumbers(json, 4, 4, context, path);
        value = {numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    static nlohmann::json write(const Vector4& value, const WriteContext&) {
        return {value.x, value.y, value.z, value.w};
    }
};

// Rotations: three numbers are Euler angles in degrees, four a quaternion (x, y, z, w).
template <>
struct FieldCodec<Quaternion> : CopyByValue<Quaternion> {
    static std::string typeName() { return "Quaternion"; }
    static void read(Quaternion& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        const auto numbers = codec::readNumbers(json, 3, 4, context, path);
        // Four numbers written by hand rarely have unit length exactly, so that form is normalized
        // before it is stored.
        value = numbers.size() == 3
                    ? Quaternion::fromEuler(numbers[0], numbers[1], numbers[2])
                    : Quaternion{numbers[0], numbers[1], numbers[2], numbers[3]}.normalized();
    }
    static nlohmann::json write(const Quaternion& value, const WriteContext&) {
        // Written in the three-number form, which read takes back as Euler angles; a rotation
        // given as four numbers therefore comes out as three.
        const Vector3 euler = value.eulerAngles();
        return {euler.x, euler.y, euler.z};
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> : CopyByValue<Color> {
    static std::string typeName() { return "Color"; }
    static void read(Color& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path);
    // Writes four numbers, alpha included, even for a colour that was read from "#rrggbb" or from
    // three numbers.
    static nlohmann::json write(const Color& value, const WriteContext&) {
        return {value.r, value.g, value.b, value.a};
    }
};

// Enumerations are stored as their numbers.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : CopyByValue<E> {
    static std::string typeName() { return "enum " + readableTypeName(typeid(E)); }
    static void read(E& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        int number = 0;
        // The int codec does the checking, so an enumerator's name given as a string is refused.
        // Reading into a separate int leaves value untouched when that fails.
        FieldCodec<int>::read(number, json, context, path);
        value = static_cast<E>(number);
    }
    static nlohmann::json write(const E& value, const WriteContext&) {
        return static_cast<int>(value);
    }
};

// References: {"ref": "id"} to an object or component of the same file, {"template": "path"}
// to the root of a template file, or null.
template <class T>
struct FieldCodec<Handle<T>> {
    static std::string typeName() { return readableTypeName(typeid(T)); }
    static void read(Handle<T>& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        // Cleared first, so the field is empty for null and holds no earlier target while it waits
        // to be resolved.
        value.reset();
        if (json.is_null()) {
            return;
        }
        // The callback runs after this call has returned and writes through this address, so the
        // field's owner must neither move nor be destroyed before then.
        Handle<T>* slot = &value;
        context.resolveLater(json, path, [slot](const ReferenceTarget& target) -> std::string {
            // Objects and transforms need no component search. target.object is filled in for
            // component references too, so naming a component here gives its object, or that
            // object's transform.
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = Handle<T>(target.object);
                return {};
            } else if constexpr (std::is_same_v<T, Transform>) {
                *slot = Handle<T>(&target.object->transform());
                return {};
            } else {
                Component* found = nullptr;
                // The lambdas capture nothing, which lets them convert to the plain function
                // pointers that resolveComponent takes.
                std::string error = codec::resolveComponent(
                    found, target, typeid(T),
                    [](Component* candidate) { return dynamic_cast<T*>(candidate) != nullptr; },
                    [](GameObject& object) -> Component* { return object.getComponent<T>(); });
                // An empty error means found was matched by dynamic_cast or by getComponent<T>,
                // which is what makes the static_cast valid.
                if (error.empty()) {
                    *slot = Handle<T>(static_cast<T*>(found));
                }
                return error;
            }
        });
    }
    static nlohmann::json write(const Handle<T>& value, const WriteContext& context) {
        return context.describe(value.get());
    }
    // A reference to something inside the template becomes the copy's counterpart, one to an
    // outside object stays as it is, and an empty handle gives an empty handle. The static_cast
    // needs remap to answer with an object of the original's type.
    static void copy(const Handle<T>& from, Handle<T>& to, const CopyContext& context) {
        T* original = from.get();
        to = original ? Handle<T>(static_cast<T*>(context.remap(original))) : Handle<T>();
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "list of " + FieldCodec<T>::typeName(); }
    static void read(std::vector<T>& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        if (!json.is_array()) {
            context.fail(path, "expected a list, found " + describeJson(json));
        }
        // Sized once: handles inside are resolved later through their addresses.
        value.clear();
        value.resize(json.size());
        // Each element adds its index to the path, so a wrong third entry of "/points" is reported
        // at "/points/2".
        for (std::size_t index = 0; index < json.size(); ++index) {
            FieldCodec<T>::read(value[index], json[index], context,
                                path + "/" + std::to_string(index));
        }
    }
    static nlohmann::json write(const std::vector<T>& value, const WriteContext& context) {
        // Made an array explicitly, so that an empty list is written as [] and not as null.
        nlohmann::json result = nlohmann::json::array();
        for (const T& element : value) {
            result.push_back(FieldCodec<T>::write(element, context));
        }
        return result;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyContext& context) {
        // Lists of plain values (materials, points) are copied whole: one allocation, no
        // default-made elements overwritten one by one.
        if constexpr (std::is_base_of_v<CopyByValue<T>, FieldCodec<T>>) {
            to = from;
        } else {
            // Reached for elements such as handles and nested lists, whose codecs do their own
            // copying. Clearing first gives each element a fresh default before its codec fills it
            // in.
            to.clear();
            to.resize(from.size());
            for (std::size_t index = 0; index < from.size(); ++index) {
                FieldCodec<T>::copy(from[index], to[index], context);
            }
        }
    }
};

// Assets (textures, sounds, materials, meshes, animation graphs...) by their path under content/.
template <class A>
struct FieldCodec<std::shared_ptr<A>> : CopyByValue<std::shared_ptr<A>> {
    static std::string typeName() { return "asset " + readableTypeName(typeid(A)); }
    static void read(std::shared_ptr<A>& value, const nlohmann::json& json, ReadContext& context,
                     const std::string& path) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        if (!json.is_string()) {
            context.fail(path,
                         "expected the path of " + typeName() + ", found " + describeJson(json));
        }
        // A shared_ptr<void> carries no type to test, so the cast relies on the context returning
        // an A for this type_index. Copying the field later shares the asset instead of
        // duplicating it, since the inherited copy assigns the pointer.
        value = std::static_pointer_cast<A>(
            context.loadAsset(std::type_index(typeid(A)), json.get<std::string>(), path));
    }
    static nlohmann::json write(const std::shared_ptr<A>& value, const WriteContext& context) {
        return context.describeAsset(value.get());
    }
};

}  // namespace wakeline
