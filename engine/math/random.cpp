#include "engine/math/random.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <utility>

namespace wakeline {

namespace {

uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Uniform in the open interval (-1, 1), every step exact in double: (k + 0.5) / 2^31 - 1.
double signedOpenUnit(Random& random) {
    return (double(random.nextUint()) + 0.5) / 2147483648.0 - 1.0;
}

}  // namespace

Random::Random(uint64_t seed) {
    setSeed(seed);
}

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    // Two splitmix64 outputs fill the 128-bit state; they are never both zero.
    uint64_t mixer = seed;
    uint64_t low = splitMix64(mixer);
    uint64_t high = splitMix64(mixer);
    state_[0] = static_cast<uint32_t>(low);
    state_[1] = static_cast<uint32_t>(low >> 32);
    state_[2] = static_cast<uint32_t>(high);
    state_[3] = static_cast<uint32_t>(high >> 32);
}

uint32_t Random::nextUint() {
    // xoshiro128** (Blackman and Vigna).
    uint32_t result = std::rotl(state_[1] * 5u, 7) * 9u;
    uint32_t shifted = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = std::rotl(state_[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxInclusive) {
    if (minInclusive > maxInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    uint64_t span = static_cast<uint64_t>(int64_t(maxInclusive) - int64_t(minInclusive)) + 1;
    if (span > UINT32_MAX) {
        return static_cast<int>(int64_t(minInclusive) + int64_t(nextUint()));
    }
    // Lemire's multiply-and-reject: the high word of draw * span is uniform in [0, span) once the
    // few low words below (2^32 mod span) are rejected.
    auto span32 = static_cast<uint32_t>(span);
    uint64_t product = uint64_t(nextUint()) * span32;
    if (static_cast<uint32_t>(product) < span32) {
        uint32_t threshold = (0u - span32) % span32;
        while (static_cast<uint32_t>(product) < threshold) {
            product = uint64_t(nextUint()) * span32;
        }
    }
    return static_cast<int>(int64_t(minInclusive) + int64_t(product >> 32));
}

float Random::range(float minInclusive, float maxInclusive) {
    // In double the product of the float difference and the 24-bit fraction is exact, so u = 0 and
    // u = 1 give the ends themselves and no rounding mode or fused multiply-add changes the result.
    double u = value01();
    double result = minInclusive + (double(maxInclusive) - minInclusive) * u;
    double low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    double high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return static_cast<float>(result < low ? low : (result > high ? high : result));
}

float Random::value01() {
    return static_cast<float>(nextUint() >> 8) / 16777215.0f;
}

int Random::index(int count) {
    assert(count > 0 && "Random::index needs a positive count");
    return range(0, count - 1);
}

Quaternion Random::rotationUniform() {
    // Marsaglia's method: two points uniform in the unit disc make a point uniform on the 3-sphere.
    // Only square roots, which IEEE rounds exactly, so the result is the same on every platform.
    double x1, y1, s1;
    do {
        x1 = signedOpenUnit(*this);
        y1 = signedOpenUnit(*this);
        s1 = x1 * x1 + y1 * y1;
    } while (s1 >= 1.0);
    double x2, y2, s2;
    do {
        x2 = signedOpenUnit(*this);
        y2 = signedOpenUnit(*this);
        s2 = x2 * x2 + y2 * y2;
    } while (s2 >= 1.0);
    double factor = std::sqrt((1.0 - s1) / s2);
    return Quaternion{static_cast<float>(x1), static_cast<float>(y1),
                      static_cast<float>(x2 * factor), static_cast<float>(y2 * factor)}
        .normalized();
}

Vector3 Random::insideUnitSphere() {
    double x, y, z;
    do {
        x = signedOpenUnit(*this);
        y = signedOpenUnit(*this);
        z = signedOpenUnit(*this);
    } while (x * x + y * y + z * z > 1.0);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace wakeline
