#include "backends/common/keyboard_mapping.h"

namespace wakeline::backend {

namespace {
// Slider units (the steering slider's angle, degrees around 180) per second held.
constexpr float steeringRate = 60;
}  // namespace

KeyboardMapping defaultKeyboardMapping() {
    KeyboardMapping mapping;
    mapping.bindings = {
        {Key::up, KeyAction::holdWidget, {"#GameHandler.OnMove"}, 0},
        {Key::left, KeyAction::steerSlider, {"@Controller.m_Slider"}, -steeringRate},
        {Key::right, KeyAction::steerSlider, {"@Controller.m_Slider"}, steeringRate},
        {Key::w, KeyAction::swipe, {}, 1},
        {Key::s, KeyAction::swipe, {}, -1},
        // What lies on top first: a tutorial panel's OK, the tutorial hand, the menu's play,
        // the result panel's continue.
        {Key::returnKey,
         KeyAction::pressButton,
         {"#Tutorial.ReStart", "#GameHandler.StartMove", "#GameHandler.Started",
          "#GameHandler.Action"},
         0},
        // Result popups close before the panels under them.
        {Key::escape,
         KeyAction::pressButton,
         {"#Characters.Cancel", "#CharacterSKIN.Cancel", "#Characters.BackButton",
          "#CharacterSKI.BackButton", "#CharacterSKIN.BackButton"},
         0},
    };
    return mapping;
}

}  // namespace wakeline::backend
