#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

namespace wakeline {

class Object;
class GameObject;
class Component;

// What a reference in a content file points at once resolved: an object, or one of its
// components (then object is that component's object).
struct ReferenceTarget {
    GameObject* object = nullptr;
    Component* component = nullptr;
};

// Reading fields from a content file. Implemented by the content loader.
class ReadContext {
  public:
    virtual ~ReadContext() = default;
    virtual const std::string& file() const = 0;

    // Throws ContentError "file: jsonPath: message".
    [[noreturn]] void fail(const std::string& jsonPath, const std::string& message) const;

    // A {"ref": id} or {"template": path} value; assign runs once every object of the file exists
    // and returns an error message ("" when the target fits).
    virtual void resolveLater(const nlohmann::json& value, const std::string& jsonPath,
                              std::function<std::string(const ReferenceTarget&)> assign) = 0;
    // Runs after every reference of the file is resolved (checks that need the targets).
    virtual void afterResolve(std::function<void()> check) = 0;
    // An asset by its path under content/, loaded once.
    virtual std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path,
                                            const std::string& jsonPath) = 0;
};

// Writing fields for the runner's report and debugging.
class WriteContext {
  public:
    virtual ~WriteContext() = default;
    // Path of an object ("Canvas/MainPanel"), with ":Type" for a component; null when empty.
    virtual nlohmann::json describe(const Object* target) const = 0;
    virtual nlohmann::json describeAsset(const void* asset) const = 0;
};

// Copying fields from a template into its copy.
class CopyContext {
  public:
    virtual ~CopyContext() = default;
    // The copy's counterpart of an object inside the template; any other object unchanged.
    virtual Object* remap(Object* original) const = 0;
};

// "a number", "the string \"fast\"", for messages.
std::string describeJson(const nlohmann::json& value);

// "/key", one step of a JSON pointer (RFC 6901: "~" and "/" in the key are written "~0" and
// "~1"), so the places messages name stay exact for keys such as child paths.
std::string pointerStep(std::string_view key);
// The same step added to the end of path, where a place is built up in one buffer.
void appendPointerStep(std::string& path, std::string_view key);

}  // namespace wakeline
