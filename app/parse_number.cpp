#include "app/parse_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace wakeline {

namespace {

// strtod also takes leading spaces, '+' and "0x" forms, which plain decimal text does not.
bool isPlainDecimalForm(std::string_view text) {
    return !text.empty() && text.front() != '+' && text.front() != ' ' && text.front() != '\t' &&
           text.front() != '\n' && text.find_first_of("xX") == std::string_view::npos;
}

template <class Real, class Convert>
bool parseReal(std::string_view text, Real& value, Convert convert) {
    if (!isPlainDecimalForm(text)) {
        return false;
    }
    const std::string terminated(text);
    char* rest = nullptr;
    errno = 0;
    Real parsed = convert(terminated.c_str(), &rest);
    if (errno == ERANGE || rest != terminated.c_str() + terminated.size() ||
        !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace

bool parseNumber(std::string_view text, float& value) {
    return parseReal(text, value,
                     [](const char* from, char** rest) { return std::strtof(from, rest); });
}

bool parseNumber(std::string_view text, double& value) {
    return parseReal(text, value,
                     [](const char* from, char** rest) { return std::strtod(from, rest); });
}

}  // namespace wakeline
