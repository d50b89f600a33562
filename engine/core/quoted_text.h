#pragma once

#include <string>
#include <string_view>

namespace wakeline {

// Outside text (a damaged line, a bad key, a script word) in double quotes for a message: cut to
// inputLimits::quotedTextBytes (then "..." follows), control bytes and bytes outside ASCII as
// \xNN, quotes and backslashes escaped, so that it can neither flood nor steer the terminal the
// message reaches.
std::string quotedForMessage(std::string_view text);

}  // namespace wakeline
