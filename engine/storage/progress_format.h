#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/quoted_text.h"

namespace wakeline {

// Saved integers by key, in key order (byte-wise); std::less<> lets callers look up with a
// string_view without building a std::string.
using ProgressValues = std::map<std::string, int, std::less<>>;

// The first thing wrong in a saved file: line counts from 1.
struct ProgressFormatError {
    int line = 0;
    std::string cause;
};

struct ProgressParseResult {
    ProgressValues values;  // empty when error is set
    std::optional<ProgressFormatError> error;
};

// Keys are non-empty text without '=', line breaks or other control characters, so that every key
// fits on its own "key=value" line.
bool isValidProgressKey(std::string_view key);

// The whole file:
//   wakeline-progress 1
//   CharacterGun0=1
//   TotalCoins=150
//   crc32 89abcdef
// A header naming format and version, one line per key in key order, and a last line with the
// CRC-32 of every byte before it (lower-case hex), so a cut-short or changed file is detected.
// Every key must satisfy isValidProgressKey.
std::string formatProgress(const ProgressValues& values);

// Accepts exactly what formatProgress writes (keys in any order); anything else, including a
// duplicate key or a value outside the 32-bit range, is reported with the first bad line.
ProgressParseResult parseProgress(std::string_view text);

}  // namespace wakeline
