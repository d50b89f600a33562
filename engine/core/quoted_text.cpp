/*
 * Quotes outside text for a message, escaping byte by byte; a newline, for example, becomes \x0a.
 * The limit counts input bytes, so 40 control bytes yield 160 characters between the quotes.
 */
#include "engine/core/quoted_text.h"

#include "engine/core/input_limits.h"

namespace wakeline {

std::string quotedForMessage(std::string_view text) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string result = "\"";
    for (char character : text.substr(0, inputLimits::quotedTextBytes)) {
        // Unsigned, so that bytes from 0x80 up don't turn negative and give a bad hexDigits index.
        auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte >= 0x7F) {
            result += "\\x";
            result += hexDigits[byte >> 4];
            result += hexDigits[byte & 0xFu];
        } else {
            if (character == '"' || character == '\\') {
                result += '\\';
            }
            result += character;
        }
    }
    result += '"';
    if (text.size() > inputLimits::quotedTextBytes) {
        result += "...";
    }
    return result;
}

}  // namespace wakeline
