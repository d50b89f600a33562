#pragma once

#include <climits>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace wakeline {

// dynamic_cast for the look-ups made every frame (components on an object, engine systems,
// behaviours among components). The library's dynamic_cast compares type names as strings at
// each step of the class tree; its answer depends only on the object's most-derived type, so
// typeCast works it out once per (most-derived type, T) and keeps the distance between the two
// pointers. Main thread only, like every look-up in the engine.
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
        // Keyed by the type_info object itself: one per type in the program, so the key costs a
        // pointer compare, never a name compare.
        static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
        auto* bytes = reinterpret_cast<const char*>(object);
        const std::type_info* type = &typeid(*object);
        auto found = offsets.find(type);
        if (found == offsets.end()) {
            auto* match = dynamic_cast<const Target*>(object);
            const std::ptrdiff_t offset =
                match == nullptr ? notA : reinterpret_cast<const char*>(match) - bytes;
            found = offsets.emplace(type, offset).first;
        }
        if (found->second == notA) {
            return nullptr;
        }
        return reinterpret_cast<T*>(const_cast<char*>(bytes + found->second));
    }
}

}  // namespace wakeline
