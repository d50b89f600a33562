#include "engine/reflect/contexts.h"

#include "engine/core/content_error.h"

namespace wakeline {

void ReadContext::fail(const std::string& jsonPath, const std::string& message) const {
    throw ContentError(file() + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message);
}

namespace {

constexpr std::size_t describedLength = 40;

std::string dumpedScalar(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// value.dump() as far as `limit` bytes, and no further: a message needs the first few bytes,
// and dumping a value nested 100,000 deep in full would run out of stack. Each level of nesting
// writes at least one byte, so the recursion stops within `limit` levels.
void appendDumped(const nlohmann::json& value, std::string& text, std::size_t limit) {
    if (text.size() > limit) {
        return;
    }
    if (value.is_array() || value.is_object()) {
        text += value.is_array() ? '[' : '{';
        bool isFirst = true;
        for (auto entry = value.begin(); entry != value.end() && text.size() <= limit; ++entry) {
            text += isFirst ? "" : ",";
            isFirst = false;
            if (value.is_object()) {
                appendDumped(nlohmann::json(entry.key()), text, limit);
                text += ':';
            }
            appendDumped(*entry, text, limit);
        }
        text += value.is_array() ? ']' : '}';
    } else if (value.is_string()) {
        // Cut before quoting; a cut inside a UTF-8 sequence is shown as a replacement character.
        const auto& whole = value.get_ref<const std::string&>();
        text += dumpedScalar(nlohmann::json(whole.substr(0, limit + 1)));
    } else {
        text += dumpedScalar(value);
    }
}

}  // namespace

std::string describeJson(const nlohmann::json& value) {
    std::string text;
    appendDumped(value, text, describedLength);
    if (text.size() > describedLength) {
        text = text.substr(0, describedLength - 3) + "...";
    }
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "the boolean " + text;
        case nlohmann::json::value_t::string:
            return "the string " + text;
        case nlohmann::json::value_t::array:
            return "an array " + text;
        case nlohmann::json::value_t::object:
            return "an object " + text;
        default:
            return "the number " + text;
    }
}

std::string pointerStep(std::string_view key) {
    std::string escaped;
    escaped.reserve(key.size() + 1);
    appendPointerStep(escaped, key);
    return escaped;
}

void appendPointerStep(std::string& path, std::string_view key) {
    // Copied in runs between the characters to escape, which most keys do not have.
    path += '/';
    std::size_t run = 0;
    for (std::size_t at = 0; at < key.size(); ++at) {
        if (key[at] == '~' || key[at] == '/') {
            path.append(key.substr(run, at - run));
            path += key[at] == '~' ? "~0" : "~1";
            run = at + 1;
        }
    }
    path.append(key.substr(run));
}

}  // namespace wakeline
