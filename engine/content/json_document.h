#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace wakeline {

// Parses JSON text into the value the loaders walk, exactly as nlohmann::json::parse does: the
// same kinds of value (a whole number without a sign is unsigned, with one signed, anything with
// a point or an exponent a double), the same doubles bit for bit, the last of repeated keys.
// Where the build has simdjson, valid text goes through it, several times faster; text it does
// not take (faults above all) goes through nlohmann's parser, so faults throw its exceptions
// with its words.
nlohmann::json parseJsonDocument(const std::string& text);

}  // namespace wakeline
