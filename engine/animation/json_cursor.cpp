/*
 * Reads checked values out of parsed JSON and carries each value's place along for the messages.
 * Going down through member, optionalMember or elements makes a new cursor by way of child, which
 * extends the pointer by one step and shares the file name. The typed readers test the JSON type
 * first and the range second, and a failed test ends in fail, which throws. Cursors only point
 * into the JSON and copy none of it until a reader returns a value.
 */
#include "engine/animation/json_cursor.h"

#include "engine/content/asset_database.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/content_error.h"
#include "engine/reflect/contexts.h"

namespace wakeline {

namespace {

// Long values are cut so that a message stays one readable line.
std::string describe(const nlohmann::json& value) {
    constexpr std::size_t maxLength = 40;
    // The limit applies to the dumped text, quotes and brackets included: a dump of 100 characters
    // becomes its first 40 and "...", one of exactly 40 stays whole.
    std::string text = value.dump();
    if (text.size() > maxLength) {
        text = text.substr(0, maxLength) + "...";
    }
    return text;
}

}  // namespace

// An empty pointer stands for the root. The name goes into a shared string once, so the cursors
// made from this one copy a pointer to it rather than the text.
JsonCursor::JsonCursor(const nlohmann::json& root, std::string fileName)
    : JsonCursor(root, std::make_shared<const std::string>(std::move(fileName)), "") {}

JsonCursor::JsonCursor(const nlohmann::json& value, std::shared_ptr<const std::string> fileName,
                       std::string pointer)
    : value_(&value), fileName_(std::move(fileName)), pointer_(std::move(pointer)) {}

nlohmann::json JsonCursor::parseFile(const std::filesystem::path& path,
                                     const std::string& fileName) {
    return parseContentJson(readFileText(path, fileName), fileName);
}

JsonCursor JsonCursor::child(const nlohmann::json& value, std::string_view token) const {
    return JsonCursor(value, fileName_, pointer_ + pointerStep(token));
}

void JsonCursor::fail(std::string_view cause) const {
    // The root is named "/" so that the place is never an empty field in the message.
    throw ContentError(*fileName_ + ": " + (pointer_.empty() ? "/" : pointer_) + ": " +
                       std::string(cause));
}

void JsonCursor::failExpected(std::string_view expected) const {
    fail("expected " + std::string(expected) + ", found " + describe(*value_));
}

void JsonCursor::expectObject(std::initializer_list<std::string_view> allowed) const {
    if (!value_->is_object()) {
        failExpected("an object");
    }
    // An unknown key is reported at its own place, not at the object's: a key "sped" in /layers/0
    // gives /layers/0/sped. Allowed keys that are absent pass here; member reports those when they
    // are read.
    for (const auto& [key, value] : value_->items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            child(value, key).fail("unknown key \"" + key + "\"");
        }
    }
}

std::string JsonCursor::formatNumber(double value) {
    std::ostringstream text;
    // The stream's default format keeps six significant digits and drops trailing zeros, so 0.1f
    // widened to double still prints as 0.1.
    text << value;
    return text.str();
}

// Answers false for a value that is not an object, where optionalMember throws. A key whose value
// is null counts as present.
bool JsonCursor::has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonCursor JsonCursor::member(std::string_view key) const {
    std::optional<JsonCursor> found = optionalMember(key);
    if (!found) {
        // A missing member has no place of its own, so the message names the object that lacks it.
        // fail does not return, so found holds a cursor below.
        fail("missing key \"" + std::string(key) + "\"");
    }
    return *found;
}

std::optional<JsonCursor> JsonCursor::optionalMember(std::string_view key) const {
    if (!value_->is_object()) {
        failExpected("an object");
    }
    // Only an absent key gives nullopt. A null value yields a cursor, and reading that as a number
    // or boolean then fails.
    auto found = value_->find(key);
    if (found == value_->end()) {
        return std::nullopt;
    }
    return child(*found, key);
}

std::vector<JsonCursor> JsonCursor::elements() const {
    if (!value_->is_array()) {
        failExpected("an array");
    }
    std::vector<JsonCursor> result;
    result.reserve(value_->size());
    for (std::size_t index = 0; index < value_->size(); ++index) {
        // The index serves as the pointer step, so the fourth element of /layers/0/states is
        // /layers/0/states/3.
        result.push_back(child((*value_)[index], std::to_string(index)));
    }
    return result;
}

float JsonCursor::number() const {
    if (!value_->is_number()) {
        failExpected("a number");
    }
    double value = value_->get<double>();
    // The range is tested on the double, before narrowing: 1e39 is finite as a double but beyond
    // the largest float, so it is refused here instead of reaching the cast.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
        failExpected("a number in the range of a float");
    }
    return static_cast<float>(value);
}

int JsonCursor::integer() const {
    // Tests how the number is stored, not its value: 3 passes, while 3.0 is held as floating point
    // and fails.
    if (!value_->is_number_integer()) {
        failExpected("a whole number");
    }
    if (value_->is_number_unsigned()) {
        // Unsigned values are compared as unsigned. Read as a signed 64-bit number,
        // 18446744073709551615 would turn into -1 and pass the range test below.
        if (value_->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            failExpected("a whole number in the range of an int");
        }
        return static_cast<int>(value_->get<std::uint64_t>());
    }
    std::int64_t value = value_->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        failExpected("a whole number in the range of an int");
    }
    return static_cast<int>(value);
}

bool JsonCursor::boolean() const {
    if (!value_->is_boolean()) {
        failExpected("true or false");
    }
    return value_->get<bool>();
}

std::string JsonCursor::string() const {
    if (!value_->is_string()) {
        failExpected("a string");
    }
    return value_->get<std::string>();
}

std::string JsonCursor::name() const {
    std::string text = string();
    if (text.empty()) {
        fail("must not be empty");
    }
    return text;
}

// The fallback stands in for an absent key only; a present value of the wrong type still throws,
// so a mistake in the file is not hidden by the default.
float JsonCursor::numberOr(std::string_view key, float fallback) const {
    std::optional<JsonCursor> found = optionalMember(key);
    return found ? found->number() : fallback;
}

bool JsonCursor::booleanOr(std::string_view key, bool fallback) const {
    std::optional<JsonCursor> found = optionalMember(key);
    return found ? found->boolean() : fallback;
}

}  // namespace wakeline
