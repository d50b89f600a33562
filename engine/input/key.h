#pragma once

#include <optional>
#include <string_view>

namespace wakeline {

// The keys the game and its tools read. Backends map their own key codes onto these; a key
// without a counterpart here is not reported.
enum class Key {
    none,
    space,
    returnKey,  // the main Enter key ("return" is taken by the language)
    keypadEnter,
    escape,
    backspace,
    tab,
    leftShift,
    up,
    down,
    left,
    right,
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
};

inline constexpr int keyCount = static_cast<int>(Key::digit9) + 1;

// Names used by input scripts and recordings: "space", "return", "keypad-enter", "escape",
// "backspace", "tab", "left-shift", "up", "down", "left", "right", "a".."z", "0".."9".
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace wakeline
