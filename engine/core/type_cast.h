#pragma once

#include <climits>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/type_offset_table.h"

namespace wakeline {

// dynamic_cast for the look-ups made every frame (components on an object, engine systems,
// behaviours among components). The library's dynamic_cast compares type names as strings at
// each step of the class tree; its answer depends only on the object's most-derived type, so
// typeCast works it out once per (most-derived type, T) and keeps the distance between the two
// pointers (see TypeOffsetTable). Main thread only, like every look-up in the engine.
template <class T, class Base>
T* typeCast(Base* object) {
    static_assert(std::is_polymorphic_v<Base>, "typeCast needs a polymorphic base");
    using Target = std::remove_const_t<T>;
    using From = std::remove_const_t<Base>;
    static_assert(!std::is_const_v<Base> || std::is_const_v<T>, "typeCast does not drop const");
    if (object == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Target, From>) {
        return object;
    } else {
        constexpr std::ptrdiff_t notA = PTRDIFF_MIN;
        static TypeOffsetTable offsets;
        auto* bytes = reinterpret_cast<const char*>(object);
        const std::type_info* type = &typeid(*object);
        std::ptrdiff_t offset = offsets.find(type);
        if (offset == TypeOffsetTable::unknown) {
            auto* match = dynamic_cast<const Target*>(object);
            offset = match == nullptr ? notA : reinterpret_cast<const char*>(match) - bytes;
            offsets.add(type, offset);
        }
        if (offset == notA) {
            return nullptr;
        }
        return reinterpret_cast<T*>(const_cast<char*>(bytes + offset));
    }
}

}  // namespace wakeline
