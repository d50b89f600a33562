/*
 * Reads a two-input KeptResult twice per case and counts how often its work lambda runs: one run
 * means the second reading reused the first result, two mean it was worked out anew. Inputs count
 * as changed by their bits, not by ==.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/common/kept_result.h"

namespace wakeline {
namespace {

// Whether the second of two readings in a row works the value out again.
TEST(KeptResult, WorksTheValueOutAgainExactlyWhenAnInputChangesToTheBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        KeptResult<float, 2>::Inputs first, second;
        bool worksAgain;
    };
    for (const Case& test : {
             Case{"the same inputs", {1, 2}, {1, 2}, false},
             Case{"the second input moved", {1, 2}, {1, 2.5f}, true},
             Case{"the smallest step", {1, 2}, {std::nextafter(1.0f, 2.0f), 2}, true},
             Case{"zero turned negative", {0, 2}, {-0.0f, 2}, true},
             Case{"a NaN stays a NaN", {nan, 2}, {nan, 2}, false},
         }) {
        // Fresh for each case, so the first reading has nothing to reuse.
        KeptResult<float, 2> kept;
        int works = 0;
        auto sum = [&](const KeptResult<float, 2>::Inputs& inputs) {
            return kept.get(inputs, [&] {
                ++works;
                return inputs[0] + inputs[1];
            });
        };
        // A NaN input makes the sum NaN, which == would find unequal to itself.
        EXPECT_TRUE(sameBits(sum(test.first), test.first[0] + test.first[1])) << test.name;
        EXPECT_TRUE(sameBits(sum(test.second), test.second[0] + test.second[1])) << test.name;
        EXPECT_EQ(works, test.worksAgain ? 2 : 1) << test.name;
    }
}

}  // namespace
}  // namespace wakeline
