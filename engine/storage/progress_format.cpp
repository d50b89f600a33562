/*
 * Converts saved values to checksummed text and back. formatProgress writes the header and value
 * lines, then appends a checksum of that text. parseProgress first refuses empty, oversized and
 * zero-filled input, then walks the lines in order, sending each to the header, checksum or value
 * check. Those helpers return nothing on success or a cause, to which the parser adds the line
 * number. The values are handed out only once the checksum matches and nothing follows it.
 */
#include "engine/storage/progress_format.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>

#include "engine/core/input_limits.h"
#include "engine/storage/crc32.h"

namespace wakeline {

namespace {

// Kept apart from the full header so that a file with another version number gets a message of its
// own.
constexpr std::string_view headerPrefix = "wakeline-progress ";
constexpr std::string_view header = "wakeline-progress 1";
// Cannot be mistaken for a value line: keys never hold '=' and this line never does.
constexpr std::string_view checksumPrefix = "crc32 ";
constexpr std::size_t checksumDigitCount = 8;

bool isControlCharacter(char character) {
    // Compared as unsigned, since a signed char from 0x80 up, as in UTF-8 text, would be negative
    // and pass for a control character.
    auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7F;
}

std::string hexDigits8(std::uint32_t value) {
    char buffer[checksumDigitCount];
    auto [end, error] = std::to_chars(buffer, buffer + checksumDigitCount, value, 16);
    assert(error == std::errc() && "eight hex digits hold any 32-bit value");
    auto used = static_cast<std::size_t>(end - buffer);
    // to_chars writes no leading zeros, so they are added here: 0x1A2B becomes "00001a2b".
    return std::string(checksumDigitCount - used, '0') + std::string(buffer, used);
}

std::optional<std::string> checkHeader(std::string_view line) {
    if (line == header) {
        return std::nullopt;
    }
    // The min keeps substr from throwing when the line is shorter than the prefix; the result is
    // used only after starts_with confirms the prefix.
    std::string_view version = line.substr(std::min(line.size(), headerPrefix.size()));
    if (line.starts_with(headerPrefix) && !version.empty() &&
        version.find_first_not_of("0123456789") == std::string_view::npos) {
        return "format version " + std::string(version) +
               " is not one this build reads (it reads version 1)";
    }
    return "expected the header " + quotedForMessage(header) + ", found " + quotedForMessage(line);
}

// content is every byte before the checksum line.
std::optional<std::string> checkChecksum(std::string_view line, std::string_view content) {
    std::string_view digits = line.substr(checksumPrefix.size());
    std::uint32_t stated = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stated, 16);
    // from_chars accepts fewer digits and stops quietly at the first bad character, so the length
    // and the end position are checked as well. "12ab" fails on length, "1234567x" on the end
    // position.
    if (digits.size() != checksumDigitCount || error != std::errc() ||
        end != digits.data() + digits.size()) {
        return "expected 8 hex digits after \"crc32 \", found " + quotedForMessage(digits);
    }
    std::uint32_t actual = crc32(content);
    if (stated != actual) {
        return "checksum mismatch: the file says " + hexDigits8(stated) +
               " but the lines above give " + hexDigits8(actual) + " (changed or damaged on disk)";
    }
    return std::nullopt;
}

std::optional<std::string> addValueLine(std::string_view line, ProgressValues& values) {
    // The first '=' splits the line, so "a=b=3" has the key "a" and the value text "b=3", which is
    // then refused as a number.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return "expected key=value or the checksum line, found " + quotedForMessage(line);
    }
    std::string_view key = line.substr(0, equals);
    std::string_view valueText = line.substr(equals + 1);
    if (!isValidProgressKey(key)) {
        return "key " + quotedForMessage(key) + " is empty or holds control characters";
    }
    int value = 0;
    auto [end, error] =
        std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    // Tested before the general check so that 2147483648 is reported as too large rather than as
    // not a number.
    if (error == std::errc::result_out_of_range) {
        return "value " + quotedForMessage(valueText) + " of key " + quotedForMessage(key) +
               " is outside the 32-bit integer range";
    }
    // The end position catches trailing text: "12x" parses as 12 but stops at the x. A leading
    // plus sign is refused too, because from_chars does not accept one.
    if (valueText.empty() || error != std::errc() || end != valueText.data() + valueText.size()) {
        return "value " + quotedForMessage(valueText) + " of key " + quotedForMessage(key) +
               " is not a whole number";
    }
    // emplace leaves an existing entry alone and returns false, which is how a repeated key is
    // noticed.
    if (!values.emplace(key, value).second) {
        return "key " + quotedForMessage(key) + " appears a second time";
    }
    return std::nullopt;
}

// Returns an empty map, so pairs read before the bad line never reach the caller.
ProgressParseResult failure(int line, std::string cause) {
    return {{}, ProgressFormatError{line, std::move(cause)}};
}

}  // namespace

bool isValidProgressKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (char character : key) {
        if (character == '=' || isControlCharacter(character)) {
            return false;
        }
    }
    return true;
}

std::string formatProgress(const ProgressValues& values) {
    std::string text;
    text.append(header).push_back('\n');
    for (const auto& [key, value] : values) {
        assert(isValidProgressKey(key) && "the store admits only valid keys");
        text.append(key).push_back('=');
        text.append(std::to_string(value)).push_back('\n');
    }
    // Taken before the checksum line is appended, so it covers the header and value lines
    // including their line breaks, the same bytes parseProgress passes to checkChecksum.
    std::string checksum = hexDigits8(crc32(text));
    text.append(checksumPrefix).append(checksum).push_back('\n');
    return text;
}

ProgressParseResult parseProgress(std::string_view text) {
    if (text.empty()) {
        return failure(1, "the file is empty");
    }
    if (text.size() > inputLimits::savedFileBytes) {
        return failure(1, "the file is larger than " + std::to_string(inputLimits::savedFileBytes) +
                              " bytes, the most a saved-progress file may have");
    }
    // A file whose blocks were allocated but never written (a crash of the file system, not of
    // this program) reads as zeros; say so instead of blaming a line for being cut short.
    if (text.find_first_not_of('\0') == std::string_view::npos) {
        return failure(1, "the file holds only zero bytes (zero-filled)");
    }
    ProgressValues values;
    std::size_t lineStart = 0;
    // There is no loop condition: each pass either returns or moves lineStart past one more line
    // break.
    for (int lineNumber = 1;; ++lineNumber) {
        // Empty text was refused above, so this is reached only after a complete line that was not
        // the checksum.
        if (lineStart == text.size()) {
            return failure(lineNumber, "the file ends before its checksum line (cut short)");
        }
        std::size_t lineEnd = text.find('\n', lineStart);
        // find gives npos, the largest value, when nothing is found. A zero byte in an unfinished
        // last line therefore counts as lying before lineEnd and is reported ahead of the
        // cut-short case. The reported position counts from 1 over the whole file.
        if (std::size_t zero = text.find('\0', lineStart); lineNumber > 1 && zero < lineEnd) {
            return failure(lineNumber, "zero bytes at byte " + std::to_string(zero + 1) +
                                           " (the file is zero-filled or not text)");
        }
        if (lineEnd == std::string_view::npos) {
            return failure(lineNumber, "the file ends inside this line (cut short)");
        }
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        std::size_t nextLineStart = lineEnd + 1;
        if (lineNumber == 1) {
            if (auto cause = checkHeader(line)) {
                return failure(lineNumber, std::move(*cause));
            }
        } else if (line.find('=') == std::string_view::npos && line.starts_with(checksumPrefix)) {
            // The content stops at lineStart, so the line break before the checksum line is
            // included and the checksum line itself is not.
            if (auto cause = checkChecksum(line, text.substr(0, lineStart))) {
                return failure(lineNumber, std::move(*cause));
            }
            // The checksum's line break must be the last byte; anything beyond it belongs to the
            // next line, hence the + 1.
            if (nextLineStart != text.size()) {
                return failure(lineNumber + 1, "text follows the checksum line");
            }
            return {std::move(values), std::nullopt};
        } else if (auto cause = addValueLine(line, values)) {
            return failure(lineNumber, std::move(*cause));
        }
        lineStart = nextLineStart;
    }
}

}  // namespace wakeline
