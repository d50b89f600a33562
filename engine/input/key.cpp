/*
 * Translates between Key values and their names. A small table covers the special keys, while
 * letters and digits are found by their distance from Key::a and Key::digit0, so the enum must
 * list both runs without gaps and in the order of the strings here.
 */
#include "engine/input/key.h"

#include <array>
#include <string>

namespace wakeline {

namespace {

struct NamedKey {
    Key key;
    std::string_view name;
};

constexpr std::array<NamedKey, 12> specialKeys{{
    {Key::space, "space"},
    {Key::returnKey, "return"},
    {Key::keypadEnter, "keypad-enter"},
    {Key::escape, "escape"},
    {Key::backspace, "backspace"},
    {Key::tab, "tab"},
    {Key::leftShift, "left-shift"},
    {Key::up, "up"},
    {Key::down, "down"},
    {Key::left, "left"},
    {Key::right, "right"},
    {Key::none, "none"},
}};

constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view digits = "0123456789";

}  // namespace

std::string_view keyName(Key key) {
    for (const NamedKey& named : specialKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    const int value = static_cast<int>(key);
    if (key >= Key::a && key <= Key::z) {
        // Key::c is 2 past Key::a, so this yields the one character at index 2, "c".
        return letters.substr(static_cast<std::size_t>(value - static_cast<int>(Key::a)), 1);
    }
    if (key >= Key::digit0 && key <= Key::digit9) {
        return digits.substr(static_cast<std::size_t>(value - static_cast<int>(Key::digit0)), 1);
    }
    return "none";
}

std::optional<Key> keyFromName(std::string_view name) {
    for (const NamedKey& named : specialKeys) {
        // "none" is a name keyName can return but not one accepted here: it gives nullopt, like an
        // unknown name.
        if (named.name == name && named.key != Key::none) {
            return named.key;
        }
    }
    // Case matters: "a" is found, "A" is not.
    if (name.size() == 1) {
        if (const auto letter = letters.find(name[0]); letter != std::string_view::npos) {
            return static_cast<Key>(static_cast<int>(Key::a) + static_cast<int>(letter));
        }
        if (const auto digit = digits.find(name[0]); digit != std::string_view::npos) {
            return static_cast<Key>(static_cast<int>(Key::digit0) + static_cast<int>(digit));
        }
    }
    return std::nullopt;
}

}  // namespace wakeline
