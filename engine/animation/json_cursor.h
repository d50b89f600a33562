#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wakeline {

// A value inside a content file together with its place there (a JSON pointer such as
// "/layers/0/states/3"). Every read checks the type and throws ContentError naming the file, the
// place and the cause. The JSON value must outlive the cursor and everything taken from it.
class JsonCursor {
  public:
    JsonCursor(const nlohmann::json& root, std::string fileName);

    // The file at path parsed as JSON; fileName is how messages name it.
    static nlohmann::json parseFile(const std::filesystem::path& path, const std::string& fileName);

    const nlohmann::json& value() const { return *value_; }
    const std::string& fileName() const { return *fileName_; }
    const std::string& pointer() const { return pointer_; }

    // Requires an object whose keys are all among allowed.
    void expectObject(std::initializer_list<std::string_view> allowed) const;
    bool has(std::string_view key) const;
    JsonCursor member(std::string_view key) const;
    std::optional<JsonCursor> optionalMember(std::string_view key) const;
    std::vector<JsonCursor> elements() const;

    // A finite number that fits a float.
    float number() const;
    int integer() const;
    bool boolean() const;
    std::string string() const;
    // A non-empty string.
    std::string name() const;

    float numberOr(std::string_view key, float fallback) const;
    bool booleanOr(std::string_view key, bool fallback) const;

    [[noreturn]] void fail(std::string_view cause) const;

    // A number as messages write it: 1, 0.5, -2.25.
    static std::string formatNumber(double value);

  private:
    JsonCursor(const nlohmann::json& value, std::shared_ptr<const std::string> fileName,
               std::string pointer);
    JsonCursor child(const nlohmann::json& value, std::string_view token) const;
    [[noreturn]] void failExpected(std::string_view expected) const;

    const nlohmann::json* value_;
    std::shared_ptr<const std::string> fileName_;
    std::string pointer_;
};

}  // namespace wakeline
