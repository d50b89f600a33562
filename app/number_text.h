#pragma once

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace wakeline {

// The whole text as a number in plain decimal form ("12", "-0.5", "1e3"): no leading spaces, no
// '+', no hexadecimal, nothing after the number. False when the text is not one or is out of
// range. Input scripts and the command line read their numbers through these.
template <class Integer>
requires std::is_integral_v<Integer>
bool parseNumber(std::string_view text, Integer& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end;
}

// Floating-point numbers go through the C library, as not every standard library has the
// floating-point from_chars; the accepted forms are the same.
bool parseNumber(std::string_view text, float& value);
bool parseNumber(std::string_view text, double& value);

}  // namespace wakeline
