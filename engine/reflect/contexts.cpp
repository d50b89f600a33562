#include "engine/reflect/contexts.h"

#include "engine/core/content_error.h"

namespace wakeline {

void ReadContext::fail(const std::string& jsonPath, const std::string& message) const {
    throw ContentError(file() + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message);
}

std::string describeJson(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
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
    std::string escaped = "/";
    for (char character : key) {
        if (character == '~') {
            escaped += "~0";
        } else if (character == '/') {
            escaped += "~1";
        } else {
            escaped += character;
        }
    }
    return escaped;
}

}  // namespace wakeline
