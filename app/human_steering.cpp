#include "app/human_steering.h"

#include <algorithm>
#include <cmath>

namespace wakeline {

void HumanSteering::decide(double now, std::optional<float> value) {
    if (!value) {
        return;
    }
    const double reaction = reactionSeconds + random_.range(static_cast<float>(-reactionSpread),
                                                            static_cast<float>(reactionSpread));
    pending_.push_back({now + reaction, *value});
}

std::optional<float> HumanSteering::move(double now, float current) {
    while (!pending_.empty() && pending_.front().actAt <= now) {
        goal_ = pending_.front().value;
        pending_.pop_front();
    }
    if (!goal_ || std::fabs(*goal_ - current) < worthMoving) {
        lastMove_.reset();  // the thumb rests; the next move starts from still
        return std::nullopt;
    }
    // From rest a thumb gets a tenth of a second's worth of travel in its first move.
    const double elapsed = lastMove_ ? now - *lastMove_ : 0.1;
    lastMove_ = now;
    const float reach = fingerSpeed * static_cast<float>(std::max(elapsed, 0.0));
    return current + std::clamp(*goal_ - current, -reach, reach);
}

void HumanSteering::reset() {
    pending_.clear();
    goal_.reset();
    lastMove_.reset();
}

}  // namespace wakeline
