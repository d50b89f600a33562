#include "engine/content/json_document.h"

#include <cstdint>
#include <string_view>

#if defined(WAKELINE_SIMDJSON)
#include <simdjson.h>
#endif

namespace wakeline {

#if defined(WAKELINE_SIMDJSON)

namespace {

// simdjson reads "-0" as the whole number 0 and cannot tell it from "0", which nlohmann keeps
// signed. Text with a "-0" that is not the start of "-0.5" or "-0e1" goes the slow way.
bool hasSignedZero(std::string_view text) {
    for (std::size_t at = text.find("-0"); at != std::string_view::npos;
         at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E') {
            return true;
        }
    }
    return false;
}

struct TooDeep {};

// depth: the nesting of the arrays and objects around element, 0 at the root.
nlohmann::json convert(simdjson::dom::element element, int depth, int maxNesting) {
    using simdjson::dom::element_type;
    const element_type type = element.type();
    if ((type == element_type::ARRAY || type == element_type::OBJECT) && depth + 1 > maxNesting) {
        throw TooDeep{};
    }
    switch (type) {
        case element_type::ARRAY: {
            nlohmann::json out = nlohmann::json::array();
            auto& items = out.get_ref<nlohmann::json::array_t&>();
            const simdjson::dom::array array = element.get_array().value_unsafe();
            items.reserve(array.size());
            for (simdjson::dom::element item : array) {
                items.push_back(convert(item, depth + 1, maxNesting));
            }
            return out;
        }
        case element_type::OBJECT: {
            nlohmann::json out = nlohmann::json::object();
            auto& fields = out.get_ref<nlohmann::json::object_t&>();
            const simdjson::dom::object object = element.get_object().value_unsafe();
            for (simdjson::dom::key_value_pair field : object) {
                // Assigned, not inserted: a repeated key keeps its last value, as nlohmann does.
                fields[std::string(field.key)] = convert(field.value, depth + 1, maxNesting);
            }
            return out;
        }
        case element_type::INT64: {
            const std::int64_t value = element.get_int64().value_unsafe();
            if (value >= 0) {
                return static_cast<std::uint64_t>(value);
            }
            return value;
        }
        case element_type::UINT64:
            return element.get_uint64().value_unsafe();
        case element_type::DOUBLE:
            return element.get_double().value_unsafe();
        case element_type::STRING:
            return std::string(element.get_string().value_unsafe());
        case element_type::BOOL:
            return element.get_bool().value_unsafe();
        case element_type::NULL_VALUE:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

std::optional<nlohmann::json> parseValidJson(const std::string& text, int maxNesting) {
    if (hasSignedZero(text)) {
        return std::nullopt;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    try {
        return convert(root, 0, maxNesting);
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

#else

std::optional<nlohmann::json> parseValidJson(const std::string&, int) {
    return std::nullopt;
}

#endif

}  // namespace wakeline
