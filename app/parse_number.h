#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace wakeline {

// The whole text as a number: whole numbers, or finite reals (from_chars also reads "inf" and
// "nan", which no option or script time means). False, and the value untouched, otherwise.
template <class Number>
bool parseNumber(const std::string& text, Number& value) {
    Number parsed{};
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || rest != end) {
        return false;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(parsed)) {
            return false;
        }
    }
    value = parsed;
    return true;
}

}  // namespace wakeline
