#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/key.h"

namespace wakeline {

class ComponentRegistry;

// How an action touches the screen. Each acts as a finger, so bindings, tints and the swipe
// detector behave as they do for a thumb.
enum class Gesture {
    hold,       // a finger rests on the widget while the action is held
    steer,      // a finger on the slider's handle slides by valuePerSecond while held
    tap,        // a finger taps the widget: down with the action, up when it is let go
    swipeUp,    // a quick stroke up over a quarter of the screen
    swipeDown,  // the same, down
};

// A named thing the player does, and the widgets it presses. Targets are written as input
// scripts write them: an object path from a scene root ("Canvas/MainPanel/Play"), "@Class.Field"
// or "#Class.Operation". The first target that shows (and, for buttons, is interactable) is
// pressed, so one list covers every panel that may be showing. Swipes have no target.
struct InputAction {
    std::string name;
    Gesture gesture = Gesture::tap;
    std::vector<std::string> targets;
    // The tap actions whose targets, in order, make this one's (empty for an action of its own
    // targets).
    std::vector<std::string> actions;
    float valuePerSecond = 0;  // steer: slider value units per second held
};

struct KeyBinding {
    Key key = Key::none;
    std::string action;  // an action's name
};

// The one table of input actions: what each action presses and which key plays it. The desktop
// window's keyboard play, the keys of input scripts and the autoplay all read it, from
// content/input/actions.json:
//
//     {"actions": {
//        "accelerate": {"gesture": "hold", "targets": ["#GameHandler.OnMove"]},
//        "steer-left": {"gesture": "steer", "targets": ["@Controller.m_Slider"],
//                       "valuePerSecond": -60},
//        "play":       {"gesture": "tap", "targets": ["#GameHandler.Started"]},
//        "confirm":    {"gesture": "tap", "actions": ["play", "continue"]},
//        "flip":       {"gesture": "swipe-up"}},
//      "keys": {"up": "accelerate", "left": "steer-left", "return": "confirm", "w": "flip"}}
//
// "actions" in place of "targets" gathers the targets of other tap actions, in order.
class InputActions {
  public:
    // Throws ContentError "file: /json/path: cause" for anything it cannot read.
    static InputActions fromJson(const nlohmann::ordered_json& json, const std::string& file);
    static InputActions load(const std::filesystem::path& path, const std::string& file);

    // Null when there is no such action or no binding for the key.
    const InputAction* find(std::string_view name) const;
    const InputAction* forKey(Key key) const;
    // The action's first target; ContentError naming the file when the action or its target
    // is missing (callers that press a named control need one).
    const std::string& target(std::string_view name) const;

    const std::vector<InputAction>& actions() const { return actions_; }
    const std::vector<KeyBinding>& keys() const { return keys_; }
    const std::string& file() const { return file_; }

    // Every target checked against the registered classes; ContentError "file: /actions/NAME/
    // targets/I: cause" for the first that can never be found.
    void checkTargets(const ComponentRegistry& registry) const;

  private:
    std::string file_;
    std::vector<InputAction> actions_;
    std::vector<KeyBinding> keys_;
};

// Where the game's table lies under the content root.
inline constexpr std::string_view inputActionsPath = "input/actions.json";

}  // namespace wakeline
