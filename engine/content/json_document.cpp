#include "engine/content/json_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

using Json = nlohmann::json;

// Hands a scalar element to place in the form nlohmann keeps it, so the value is constructed
// where it is stored. A whole number without a sign is unsigned, as nlohmann reads it.
template <class Place>
auto placeScalar(simdjson::dom::element element, Place&& place) {
    using simdjson::dom::element_type;
    switch (element.type()) {
        case element_type::INT64: {
            const std::int64_t value = element.get_int64().value_unsafe();
            return value >= 0 ? place(static_cast<std::uint64_t>(value)) : place(value);
        }
        case element_type::UINT64:
            return place(element.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return place(element.get_double().value_unsafe());
        case element_type::STRING:
            return place(element.get_string().value_unsafe());
        case element_type::BOOL:
            return place(element.get_bool().value_unsafe());
        default:
            return place(nullptr);
    }
}

bool isContainer(simdjson::dom::element element) {
    const simdjson::dom::element_type type = element.type();
    return type == simdjson::dom::element_type::ARRAY ||
           type == simdjson::dom::element_type::OBJECT;
}

// The empty value an array or object element starts as, before fillContainer.
Json::value_t containerKind(simdjson::dom::element element) {
    return element.type() == simdjson::dom::element_type::ARRAY ? Json::value_t::array
                                                                : Json::value_t::object;
}

// Fills out, an empty array or object of the element's kind, in place: no temporary per element
// to move and destroy. depth: the nesting of the arrays and objects around element, 0 at the
// root.
void fillContainer(simdjson::dom::element element, Json& out, int depth, int maxNesting) {
    if (depth + 1 > maxNesting) {
        throw TooDeep{};
    }
    if (element.type() == simdjson::dom::element_type::ARRAY) {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        auto& items = *out.get_ptr<Json::array_t*>();
        items.reserve(array.size());
        for (simdjson::dom::element item : array) {
            if (isContainer(item)) {
                fillContainer(item, items.emplace_back(containerKind(item)), depth + 1, maxNesting);
            } else {
                placeScalar(item, [&items](auto value) { items.emplace_back(value); });
            }
        }
        return;
    }
    const simdjson::dom::object object = element.get_object().value_unsafe();
    auto& fields = *out.get_ptr<Json::object_t*>();
    // Each key goes in beside the one before it, a search only where that is not its place:
    // keys written in order, or in reverse, mostly go in at once.
    auto previous = fields.end();
    // The key is made in its node, straight from the text; a repeated key keeps its last value,
    // as nlohmann does.
    auto place = [&fields, &previous](std::string_view key, auto value) {
        const std::size_t before = fields.size();
        previous = fields.emplace_hint(previous, std::piecewise_construct,
                                       std::forward_as_tuple(key), std::forward_as_tuple(value));
        if (fields.size() == before) {
            previous->second = value;
        }
    };
    for (simdjson::dom::key_value_pair field : object) {
        if (isContainer(field.value)) {
            place(field.key, containerKind(field.value));
            fillContainer(field.value, previous->second, depth + 1, maxNesting);
        } else {
            placeScalar(field.value, [&place, &field](auto value) { place(field.key, value); });
        }
    }
}

// A parser keeps its buffers from one text to the next, so a run's many small files reuse the
// memory the largest one needed instead of allocating and first touching it again. Kept per
// thread (the worker threads parse too); a text larger than this gets a parser of its own, so
// one big file does not stay in memory for the rest of the run.
constexpr std::size_t keptParserTextBytes = 1u << 20;

}  // namespace

std::optional<nlohmann::json> parseValidJson(const std::string& text, int maxNesting) {
    if (hasSignedZero(text)) {
        return std::nullopt;
    }
    thread_local simdjson::dom::parser keptParser;
    std::optional<simdjson::dom::parser> ownParser;
    simdjson::dom::parser& parser =
        text.size() <= keptParserTextBytes ? keptParser : ownParser.emplace();
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    try {
        std::optional<nlohmann::json> out;
        if (isContainer(root)) {
            fillContainer(root, out.emplace(containerKind(root)), 0, maxNesting);
        } else {
            placeScalar(root, [&out](auto value) { out.emplace(value); });
        }
        return out;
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
