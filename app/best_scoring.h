#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace wakeline {

// The winner of a weighing and its score (none, and the lowest float, when nothing scored above
// the lowest float).
struct BestScore {
    std::optional<std::size_t> index;
    float score = -std::numeric_limits<float>::max();
};

// Of `count` values in ascending order (valueOf(index)), the index of the one that scores highest,
// the first of equals. `ceiling(value)` is the most
// a value can score, never more for a value farther from `preferred` on the same side: the values
// are weighed outwards from `preferred`, and a side is given up once its next value cannot beat
// the best so far (on the left, where the indices fall, one that would only equal it still comes
// first; on the right it does not). Values that cannot win are thus never scored.
template <class ValueOf, class Ceiling, class Score>
BestScore bestScoring(std::size_t count, float preferred, ValueOf valueOf, Ceiling ceiling,
                      Score score) {
    BestScore best;
    float& bestScore = best.score;
    auto weigh = [&](std::size_t index) {
        const float scored = score(index);
        if (scored > bestScore || (scored == bestScore && best.index && index < *best.index)) {
            bestScore = scored;
            best.index = index;
        }
    };
    std::size_t right = 0;
    while (right < count && valueOf(right) < preferred) {
        ++right;
    }
    std::size_t left = right;  // the next on the left is left - 1
    while (left > 0 || right < count) {
        const bool onLeft =
            left > 0 && (right == count || std::fabs(valueOf(left - 1) - preferred) <=
                                               std::fabs(valueOf(right) - preferred));
        if (onLeft) {
            if (ceiling(valueOf(left - 1)) < bestScore) {
                left = 0;
            } else {
                weigh(--left);
            }
        } else if (ceiling(valueOf(right)) <= bestScore) {
            right = count;
        } else {
            weigh(right++);
        }
    }
    return best;
}

}  // namespace wakeline
