/*
 * Converts between text and finite real numbers, so that a value written by shortestText is read
 * back unchanged by parseNumber. Reading filters the accepted forms, lets the C library convert,
 * then checks that the whole text was used. Writing uses the standard to_chars where the library
 * has it and otherwise searches for the shortest form by reading each try back through
 * parseNumber.
 */
#include "app/parse_number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace wakeline {

namespace {

// strtod also takes leading spaces, '+' and "0x" forms, which plain decimal text does not.
bool isPlainDecimalForm(std::string_view text) {
    // "inf" and "nan" pass this test and are refused by the isfinite check in parseReal.
    return !text.empty() && text.front() != '+' && text.front() != ' ' && text.front() != '\t' &&
           text.front() != '\n' && text.find_first_of("xX") == std::string_view::npos;
}

template <class Real, class Convert>
bool parseReal(std::string_view text, Real& value, Convert convert) {
    if (!isPlainDecimalForm(text)) {
        return false;
    }
    // The C functions need a terminating zero, which a string_view does not promise.
    const std::string terminated(text);
    char* rest = nullptr;
    // The C functions set errno on a range error but do not clear it, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    Real parsed = convert(terminated.c_str(), &rest);
    if (errno == ERANGE || rest != terminated.c_str() + terminated.size() ||
        !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

template <class Real>
std::string shortestRealText(Real value) {
    if (!std::isfinite(value)) {
        return "0";
    }
#if defined(__cpp_lib_to_chars)
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
#else
    // Without the floating-point to_chars: the fewest digits that read back, in the shorter of
    // the plain ("540") and the general ("1e-07") forms, plain on a tie, as to_chars writes.
    auto fewestDigits = [value](const char* format) {
        char text[64];
        for (int digits = 0; digits <= std::numeric_limits<Real>::max_digits10 + 20; ++digits) {
            std::snprintf(text, sizeof text, format, digits, static_cast<double>(value));
            Real back = 0;
            if (parseNumber(text, back) && back == value) {
                return std::string(text);
            }
        }
        return std::string();
    };
    const std::string general = fewestDigits("%.*g");
    // For 540 the general form gives "5.4e+02" and the plain one "540", which wins. The 1e16 bound
    // keeps the plain form within the 64-byte buffer.
    const std::string plain = std::fabs(value) < 1e16 ? fewestDigits("%.*f") : std::string();
    return !plain.empty() && plain.size() <= general.size() ? plain : general;
#endif
}

}  // namespace

std::string shortestText(float value) {
    return shortestRealText(value);
}

std::string shortestText(double value) {
    return shortestRealText(value);
}

bool parseNumber(std::string_view text, float& value) {
    return parseReal(text, value,
                     [](const char* from, char** rest) { return std::strtof(from, rest); });
}

bool parseNumber(std::string_view text, double& value) {
    return parseReal(text, value,
                     [](const char* from, char** rest) { return std::strtod(from, rest); });
}

}  // namespace wakeline
