#pragma once

#include <cstring>
#include <type_traits>

namespace wakeline {

// Whether two values are the same to the bit: -0 and 0 differ, a NaN equals itself. What caches
// compare with, so that a value kept is exactly the value read.
template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "sameBits compares plain values");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace wakeline
