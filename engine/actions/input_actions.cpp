/*
 * Turns the JSON table of input actions and key bindings into an InputActions that other code
 * looks up by action name or by key. Reading goes in three passes: every action is parsed and
 * checked by itself, then actions that list other actions copy those actions' targets, then keys
 * are bound to actions that exist. A fault in any pass ends the read with a ContentError giving
 * the file and the JSON path, so a caller never receives a half-read table. Whether the targets
 * can be found is a separate check, made by checkTargets against the registered component classes.
 */
#include "engine/actions/input_actions.h"

#include <nlohmann/json.hpp>

#include "engine/content/asset_database.h"
#include "engine/core/content_error.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {

namespace {

struct GestureName {
    Gesture gesture;
    std::string_view name;
};

// Both the lookup in readGesture and the list of known names in its error come from this table, so
// a gesture missing here cannot be written in a file. The error lists the names in this order.
constexpr GestureName gestureNames[] = {
    {Gesture::hold, "hold"},        {Gesture::steer, "steer"},          {Gesture::tap, "tap"},
    {Gesture::swipeUp, "swipe-up"}, {Gesture::swipeDown, "swipe-down"},
};

bool isSwipe(Gesture gesture) {
    return gesture == Gesture::swipeUp || gesture == Gesture::swipeDown;
}

// Reads one file's JSON and says where a fault lies.
class Reader {
  public:
    // Only a reference to the file name is kept, so the string must outlive the reader. In
    // fromJson it is the caller's argument, which does.
    explicit Reader(const std::string& file) : file_(file) {}

    // Being noreturn lets a caller such as readGesture end in a call to fail without returning a
    // value. The path is built from keys and indexes, as in "/actions/confirm/actions/1", and is
    // empty for the document's root.
    [[noreturn]] void fail(const std::string& path, const std::string& cause) const {
        throw ContentError(file_ + ": " + path + ": " + cause);
    }

    // Hands back the same value it was given, so a check can be chained straight into a loop or a
    // binding. The reference is good only while the JSON document lives.
    const nlohmann::ordered_json& object(const nlohmann::ordered_json& json,
                                         const std::string& path) const {
        if (!json.is_object()) {
            fail(path, "expected an object, found " + std::string(json.type_name()));
        }
        return json;
    }

    std::string text(const nlohmann::ordered_json& json, const std::string& path) const {
        if (!json.is_string()) {
            fail(path, "expected a string, found " + std::string(json.type_name()));
        }
        return json.get<std::string>();
    }

    // An empty list is refused as well, so an empty vector in fromJson can only mean that the
    // field was left out. Each element is checked with its index in the path.
    std::vector<std::string> texts(const nlohmann::ordered_json& json,
                                   const std::string& path) const {
        if (!json.is_array() || json.empty()) {
            fail(path, "expected a list of at least one string");
        }
        std::vector<std::string> result;
        for (std::size_t index = 0; index < json.size(); ++index) {
            result.push_back(text(json[index], path + "/" + std::to_string(index)));
        }
        return result;
    }

  private:
    const std::string& file_;
};

// Matches the exact spelling. The known names are gathered while searching, so a failed search
// already holds the full list for its message.
Gesture readGesture(const Reader& reader, const nlohmann::ordered_json& json,
                    const std::string& path) {
    const std::string name = reader.text(json, path);
    std::string known;
    for (const GestureName& entry : gestureNames) {
        if (entry.name == name) {
            return entry.gesture;
        }
        known += (known.empty() ? "" : ", ") + std::string(entry.name);
    }
    reader.fail(path, "unknown gesture \"" + name + "\" (known: " + known + ")");
}

}  // namespace

InputActions InputActions::fromJson(const nlohmann::ordered_json& json, const std::string& file) {
    const Reader reader(file);
    InputActions table;
    table.file_ = file;
    reader.object(json, "");
    for (const auto& [key, value] : json.items()) {
        // Unknown entries are looked for before missing ones, so a misspelt "action" is reported
        // by its own name and not as a missing "actions".
        if (key != "actions" && key != "keys") {
            reader.fail("/" + key, "unknown entry (expected \"actions\" and \"keys\")");
        }
    }
    // Indexing a const JSON object with an absent key is undefined, so the key's presence must be
    // settled before the lookup below.
    if (!json.contains("actions")) {
        reader.fail("", "no \"actions\"");
    }
    const nlohmann::ordered_json& actions = reader.object(json["actions"], "/actions");

    // Gathered targets may name actions later in the file, so every action is read first.
    for (const auto& [name, entry] : actions.items()) {
        const std::string path = "/actions/" + name;
        reader.object(entry, path);
        InputAction action;
        action.name = name;
        // Held aside until the checks below have passed, then moved into the action. The names are
        // resolved only in the second pass.
        std::vector<std::string> others;
        bool hasGesture = false;
        for (const auto& [field, value] : entry.items()) {
            const std::string fieldPath = path + "/" + field;
            if (field == "gesture") {
                action.gesture = readGesture(reader, value, fieldPath);
                hasGesture = true;
            } else if (field == "targets") {
                action.targets = reader.texts(value, fieldPath);
            } else if (field == "actions") {
                others = reader.texts(value, fieldPath);
            } else if (field == "valuePerSecond") {
                if (!value.is_number()) {
                    reader.fail(fieldPath,
                                "expected a number, found " + std::string(value.type_name()));
                }
                action.valuePerSecond = value.get<float>();
            } else {
                reader.fail(fieldPath,
                            "unknown field (expected gesture, targets, actions or "
                            "valuePerSecond)");
            }
        }
        if (!hasGesture) {
            reader.fail(path, "no \"gesture\"");
        }
        // These checks wait until all fields are read because the fields may come in any order.
        // Together they leave a swipe with neither list and any other gesture with exactly one.
        if (!action.targets.empty() && !others.empty()) {
            reader.fail(path, "has both \"targets\" and \"actions\"; give one");
        }
        if (isSwipe(action.gesture) && (!action.targets.empty() || !others.empty())) {
            reader.fail(path, "a swipe presses no widget; give it no targets");
        }
        if (!isSwipe(action.gesture) && action.targets.empty() && others.empty()) {
            reader.fail(path, "no \"targets\"");
        }
        // The field defaults to 0, so this catches both an omitted rate and a written 0, either of
        // which would give a finger that never slides.
        if (action.gesture == Gesture::steer && action.valuePerSecond == 0) {
            reader.fail(path, "a steering action needs a \"valuePerSecond\" other than 0");
        }
        action.actions = std::move(others);
        table.actions_.push_back(std::move(action));
    }
    // No action is added during this pass, so the pointers that find returns into the vector stay
    // valid while targets are appended.
    for (std::size_t index = 0; index < table.actions_.size(); ++index) {
        InputAction& action = table.actions_[index];
        for (std::size_t other = 0; other < action.actions.size(); ++other) {
            const std::string& name = action.actions[other];
            const std::string path =
                "/actions/" + action.name + "/actions/" + std::to_string(other);
            const InputAction* source = table.find(name);
            if (source == nullptr) {
                reader.fail(path, "no action \"" + name + "\"");
            }
            // A source must list its own targets, which rules out chains, cycles and an action
            // naming itself, and makes the order of this pass irrelevant. The action's own list
            // stays filled after its targets are gathered, so the test holds for actions already
            // handled.
            if (source->gesture != action.gesture || !source->actions.empty()) {
                reader.fail(path, "\"" + name + "\" is not a plain action of the same gesture");
            }
            // Targets are appended in the order the sources are named. With "actions": ["play",
            // "continue"], the targets of "play" come first and are therefore tried first when the
            // action is pressed. Repeated targets are kept.
            action.targets.insert(action.targets.end(), source->targets.begin(),
                                  source->targets.end());
        }
    }

    if (json.contains("keys")) {
        for (const auto& [keyName, value] : reader.object(json["keys"], "/keys").items()) {
            const std::string path = "/keys/" + keyName;
            const std::optional<Key> key = keyFromName(keyName);
            if (!key) {
                reader.fail(path, "unknown key \"" + keyName + "\"");
            }
            KeyBinding binding{*key, reader.text(value, path)};
            // Checking the name here is what lets forKey return the result of find for a bound key
            // without it being null.
            if (table.find(binding.action) == nullptr) {
                reader.fail(path, "no action \"" + binding.action + "\"");
            }
            table.keys_.push_back(std::move(binding));
        }
    }
    return table;
}

InputActions InputActions::load(const std::filesystem::path& path, const std::string& file) {
    const std::string text = readFileText(path, file);
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& error) {
        // A syntax fault has no JSON path yet, so the parser's own message, which tells where it
        // stopped, follows the file name.
        throw ContentError(file + ": not valid JSON: " + std::string(error.what()));
    }
    return fromJson(json, file);
}

// A linear search that returns the first match. The pointer points into this table and lives no
// longer than it does.
const InputAction* InputActions::find(std::string_view name) const {
    for (const InputAction& action : actions_) {
        if (action.name == name) {
            return &action;
        }
    }
    return nullptr;
}

// When two bindings share a key, the earlier one wins.
const InputAction* InputActions::forKey(Key key) const {
    for (const KeyBinding& binding : keys_) {
        if (binding.key == key) {
            return find(binding.action);
        }
    }
    return nullptr;
}

// A swipe has no targets, so asking for one by name throws just as an unknown action does. The
// reference returned belongs to the table.
const std::string& InputActions::target(std::string_view name) const {
    const InputAction* action = find(name);
    if (action == nullptr || action->targets.empty()) {
        throw ContentError(file_ + ": /actions: no action \"" + std::string(name) +
                           "\" with a target");
    }
    return action->targets.front();
}

void InputActions::checkTargets(const ComponentRegistry& registry) const {
    for (const InputAction& action : actions_) {
        if (!action.actions.empty()) {
            continue;  // its targets are its sources', checked with them
        }
        for (std::size_t index = 0; index < action.targets.size(); ++index) {
            // An empty string means the target has no problem. The first problem found ends the
            // check, with the target's index in the path.
            if (std::string problem = checkWidgetTarget(registry, action.targets[index]);
                !problem.empty()) {
                throw ContentError(file_ + ": /actions/" + action.name + "/targets/" +
                                   std::to_string(index) + ": " + problem);
            }
        }
    }
}

}  // namespace wakeline
