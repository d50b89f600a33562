#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace wakeline {

// The whole text as a number in plain decimal form ("12", "-0.5", "1e3"): no leading spaces, no
// '+', no hexadecimal, nothing after the number; reals finite ("inf" and "nan" mean no option or
// script time). False, and the value untouched, otherwise.
template <class Integer>
requires std::is_integral_v<Integer>
bool parseNumber(std::string_view text, Integer& value) {
    Integer parsed{};
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || rest != end) {
        return false;
    }
    value = parsed;
    return true;
}

// Reals go through the C library, as not every standard library has the floating-point
// from_chars (the WebAssembly build's has not); the accepted forms are the same.
bool parseNumber(std::string_view text, float& value);
bool parseNumber(std::string_view text, double& value);

// The shortest text that parseNumber reads back to exactly this value (a fixed precision loses
// digits of a double); "0" for a value that is not finite.
std::string shortestText(float value);
std::string shortestText(double value);

}  // namespace wakeline
