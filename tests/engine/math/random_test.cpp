/*
 * Holds the random generator to its contract in two ways: exact results for fixed seeds, and
 * bounds on counts and averages over thousands of draws. The generators start from known seeds, so
 * the statistical tests see the same numbers on every run and do not fail by chance. A draw
 * advances the generator's state, so the order and number of calls matter: tests that compare
 * sequences build fresh generators or reseed first. The integer and float ranges are also tried
 * with their ends swapped and at extreme values, where simple arithmetic would overflow or round.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

// Takes the generator by reference, so a second call goes on where the first stopped.
std::vector<uint32_t> draws(Random& random, int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.nextUint());
    }
    return values;
}

// The sequence is part of the game's behaviour (replays, recorded sessions): these values, from an
// independent implementation of xoshiro128** seeded through splitmix64, must come out on every
// platform.
TEST(Random, SeedsGiveTheSameSequenceEverywhere) {
    struct Case {
        uint64_t seed;
        std::vector<uint32_t> expected;
    };
    for (const Case& c : {Case{1, {1695105466u, 1423115009u, 634581793u, 1068227753u}},
                          Case{0, {3737715805u, 2584255861u, 2876756834u, 3286328325u}},
                          Case{UINT64_MAX, {477689756u, 2493998634u, 555695776u, 607808419u}},
                          Case{12345, {2314518269u, 2498321016u, 2055377852u, 4042509560u}}}) {
        Random random(c.seed);
        EXPECT_EQ(draws(random, 4), c.expected) << "seed " << c.seed;
        EXPECT_EQ(random.seed(), c.seed);
    }
    // A default generator is therefore the same as the seed 1 case above, not one seeded from the
    // clock.
    EXPECT_EQ(Random().seed(), 1u);
}

// The float draws too, bit for bit, from the same independent implementation.
TEST(Random, FloatDrawsAreTheSameEverywhere) {
    // memcpy rather than std::bit_cast, which the WebAssembly build's library lacks.
    auto bitsOf = [](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // About 0.39467, which is seed 1's first integer draw, 1695105466, divided by 2^32.
    EXPECT_EQ(bitsOf(Random(1).value01()), 0x3eca1283u);
    Random afterOneDraw(1);
    // Skips the first draw so that range uses the second: 1423115009 / 2^32 is about 0.3313, and
    // -5 + 10 * 0.3313 gives about -1.687, the expected bits.
    afterOneDraw.nextUint();
    EXPECT_EQ(bitsOf(afterOneDraw.range(-5.0f, 5.0f)), 0xbfd7e0eeu);
    Quaternion rotation = Random(1).rotationUniform();
    EXPECT_EQ(bitsOf(rotation.x), 0xbe57b5f2u);
    EXPECT_EQ(bitsOf(rotation.y), 0xbeacb3f4u);
    EXPECT_EQ(bitsOf(rotation.z), 0xbf3f379bu);
    EXPECT_EQ(bitsOf(rotation.w), 0xbf086883u);
    // The expected x and y have the same bits as the rotation's above; only z differs. A change to
    // how either one draws shows up here.
    Vector3 point = Random(1).insideUnitSphere();
    EXPECT_EQ(bitsOf(point.x), 0xbe57b5f2u);
    EXPECT_EQ(bitsOf(point.y), 0xbeacb3f4u);
    EXPECT_EQ(bitsOf(point.z), 0xbf345a1au);
}

TEST(Random, SameSeedSameSequenceAndSetSeedStartsOver) {
    Random first(99);
    Random second(99);
    EXPECT_EQ(draws(first, 1000), draws(second, 1000));
    Random other(100);
    Random again(99);
    EXPECT_NE(draws(other, 10), draws(again, 10));
    // The generator has already given 1000 values, so these are draws 1001 to 1010. After setSeed
    // and another 1000 discarded draws the same ten must come again, which shows that the whole
    // state is reset.
    std::vector<uint32_t> start = draws(first, 10);
    first.setSeed(99);
    draws(first, 1000);
    EXPECT_EQ(draws(first, 10), start);
    EXPECT_EQ(first.seed(), 99u);
}

TEST(Random, IntegerRangeIncludesBothEndsInEitherOrder) {
    struct Case {
        int min, max;
    };
    // Covers a span of one value, swapped ends, and ranges touching INT_MAX and INT_MIN, where a
    // computed max + 1 or min - 1 would overflow.
    for (Case c : {Case{0, 1}, Case{1, 3}, Case{-5, 5}, Case{3, 3}, Case{7, 2}, Case{-1, -4},
                   Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 2}}) {
        Random random(5);
        int low = c.min < c.max ? c.min : c.max;
        int high = c.min < c.max ? c.max : c.min;
        // Collects distinct values. As each one is already known to lie inside the range, a set as
        // large as the range means that every value came up, both ends included.
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int value = random.range(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seen.insert(value);
        }
        // The subtraction is done in int, so this loop suits only small spans; the full int range
        // is tried separately below.
        EXPECT_EQ(seen.size(), static_cast<size_t>(high - low + 1)) << c.min << ".." << c.max;
    }
    Random random(5);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        // This span holds 2^32 values, one more than a 32-bit unsigned can count, so a span
        // computed in 32 bits would wrap to 0.
        int value = random.range(INT_MIN, INT_MAX);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, IntegerRangeHasNoModuloBias) {
    // 3 * 2^30 values: a plain draw % span would give the lowest 2^30 of them half the draws.
    Random random(11);
    const int count = 30000;
    int inLowestThird = 0;
    for (int i = 0; i < count; ++i) {
        // The range runs from -2^31 to 2^30 - 1, so the values below -2^30 are exactly its lowest
        // 2^30, one in three.
        if (random.range(INT_MIN, (1 << 30) - 1) < -(1 << 30)) {
            ++inLowestThird;
        }
    }
    EXPECT_NEAR(inLowestThird / double(count), 1.0 / 3.0, 0.02);
    // Small ranges: each value equally often.
    int counts[3] = {};
    for (int i = 0; i < count; ++i) {
        ++counts[random.range(1, 3) - 1];
    }
    for (int value = 0; value < 3; ++value) {
        EXPECT_NEAR(counts[value] / double(count), 1.0 / 3.0, 0.02) << "value " << value + 1;
    }
}

TEST(Random, FloatRangeReachesBothEndsExactly) {
    // Seeds whose first draw is the lowest and the highest 24-bit fraction, found by search.
    constexpr uint64_t seedGivingZero = 3054910;
    constexpr uint64_t seedGivingOne = 19333426;
    // Both ends are included, unlike the usual half-open fraction, so a caller that scales this by
    // a count can reach the count itself.
    EXPECT_EQ(Random(seedGivingZero).value01(), 0.0f);
    EXPECT_EQ(Random(seedGivingOne).value01(), 1.0f);
    struct Case {
        float min, max;
    };
    // The last case catches min + t * (max - min): near 294 floats lie about 0.00003 apart, so the
    // sum at t = 1 cannot hit 0.47377… exactly. In the swapped cases the lowest fraction still
    // gives the first argument, although it is the larger.
    for (Case c :
         {Case{0, 1}, Case{0.2f, 1}, Case{1.25f, 2}, Case{-5, 5}, Case{0.1f, 0.7f},
          Case{-1e30f, 3e30f}, Case{2, -3}, Case{294.49346923828125f, 0.47377100586891174f}}) {
        EXPECT_EQ(Random(seedGivingZero).range(c.min, c.max), c.min);
        EXPECT_EQ(Random(seedGivingOne).range(c.min, c.max), c.max);
        Random random(3);
        for (int i = 0; i < 1000; ++i) {
            float value = random.range(c.min, c.max);
            ASSERT_GE(value, c.min < c.max ? c.min : c.max);
            ASSERT_LE(value, c.min < c.max ? c.max : c.min);
        }
    }
}

TEST(Random, Value01StaysInsideAndAveragesOneHalf) {
    Random random(21);
    double sum = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        float value = random.value01();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // The mean of 20000 uniform draws has a standard deviation of about 0.002, so the tolerance is
    // some five times that.
    EXPECT_NEAR(sum / count, 0.5, 0.01);
}

TEST(Random, IndexNeverReachesCount) {
    for (int count : {1, 2, 7, 1000}) {
        Random random(8);
        int highest = -1;
        for (int i = 0; i < 20000; ++i) {
            int index = random.index(count);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, count);
            highest = index > highest ? index : highest;
        }
        // Guards against an index that stays too low; with a count of 1 the only valid result is
        // 0.
        EXPECT_EQ(highest, count - 1);
    }
}

#ifndef NDEBUG
// Built only where assert is active, since with NDEBUG the call would not die. The text must match
// part of what the dying child process prints.
TEST(RandomDeathTest, IndexOfAnEmptyListAsserts) {
    Random random;
    EXPECT_DEATH(random.index(0), "positive count");
}
#endif

TEST(Random, RotationsAreUnitAndUniform) {
    Random random(13);
    const int count = 20000;
    Vector3 forwardSum;
    Vector3 upSum;
    double wSquaredSum = 0;
    for (int i = 0; i < count; ++i) {
        Quaternion rotation = random.rotationUniform();
        ASSERT_NEAR(std::sqrt(Quaternion::dot(rotation, rotation)), 1, 1e-6);
        // The forward axis alone would not show a bias in the turn about that axis, so up is
        // averaged as well.
        forwardSum += rotation * Vector3::forward();
        upSum += rotation * Vector3::up();
        wSquaredSum += rotation.w * rotation.w;
    }
    // A rotated axis is uniform on the sphere: its mean is near zero (sd about 0.004 here).
    EXPECT_LT((forwardSum / count).length(), 0.03f);
    EXPECT_LT((upSum / count).length(), 0.03f);
    // Uniform on the 3-sphere: w^2 averages 1/4, which axis means alone would not show.
    EXPECT_NEAR(wSquaredSum / count, 0.25, 0.01);
}

TEST(Random, InsideUnitSphereIsUniformInTheBall) {
    Random random(17);
    const int count = 20000;
    Vector3 sum;
    double lengthSquaredSum = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 point = random.insideUnitSphere();
        // The slack allows for rounding in the length of a point on the surface.
        ASSERT_LE(point.length(), 1.0f + 1e-6f);
        sum += point;
        lengthSquaredSum += point.lengthSquared();
    }
    EXPECT_LT((sum / count).length(), 0.03f);
    // Uniform in the ball: the squared radius averages 3/5.
    EXPECT_NEAR(lengthSquaredSum / count, 0.6, 0.01);
}

}  // namespace
}  // namespace wakeline
