#pragma once

#include <string>
#include <variant>

namespace wakeline {

// What an event passes to its operation: nothing, or one int, float, bool or string.
using EventArgument = std::variant<std::monostate, int, float, bool, std::string>;

// A named operation placed at a time of a clip; the animator calls it on the behaviours of its
// object when playback passes that time.
struct AnimationEvent {
    float timeSeconds = 0;
    std::string operation;
    EventArgument argument;
};

}  // namespace wakeline
