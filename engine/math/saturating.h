#pragma once

#include <limits>

namespace wakeline {

// Counting that stops at the ends of int instead of wrapping: a saved counter at its largest
// value stays there (a wrap would be undefined behaviour and turn a coin balance negative).
constexpr int addSaturating(int value, int amount) {
    int sum = 0;
    if (__builtin_add_overflow(value, amount, &sum)) {
        return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

constexpr int multiplySaturating(int value, int factor) {
    int product = 0;
    if (__builtin_mul_overflow(value, factor, &product)) {
        return (value < 0) == (factor < 0) ? std::numeric_limits<int>::max()
                                           : std::numeric_limits<int>::min();
    }
    return product;
}

}  // namespace wakeline
