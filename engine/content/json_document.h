#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace wakeline {

// The value of valid JSON text whose arrays and objects nest at most maxNesting deep, exactly as
// nlohmann::json::parse reads it: the same kinds of value (a whole number without a sign is
// unsigned, with one signed, anything with a point or an exponent a double), the same doubles
// bit for bit, the last of repeated keys. Read by simdjson where the build has it, several times
// faster. Nothing when the build has no simdjson or the text is not such JSON (or holds a "-0",
// which simdjson cannot tell from "0"): the caller then checks and parses it with nlohmann's
// parser, whose words its faults keep.
std::optional<nlohmann::json> parseValidJson(const std::string& text, int maxNesting);

}  // namespace wakeline
