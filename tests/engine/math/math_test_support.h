/*
 * Gives the math tests readable failure output and tolerance checks. GoogleTest picks up the
 * PrintTo overloads when it prints a value, and the checks build their messages through the same
 * route. Each check returns an AssertionResult, so it is used inside EXPECT_TRUE and still reports
 * values and tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

// Printers so that failures show values, and tolerance checks that name what differed.
namespace wakeline {

// These overloads must stay in the namespace of the types they print, because GoogleTest finds
// them by argument-dependent lookup.
inline void PrintTo(Vector2 v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(Vector3 v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Vector4 v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(Quaternion q, std::ostream* out) {
    *out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(Color c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Matrix4x4& matrix, std::ostream* out) {
    // Prints by row and column, whatever the storage order, so the identity starts "[1, 0, 0, 0;
    // 0, 1, 0, 0;".
    for (int row = 0; row < 4; ++row) {
        *out << (row == 0 ? "[" : " ");
        for (int col = 0; col < 4; ++col) {
            *out << matrix.at(row, col) << (col < 3 ? ", " : (row < 3 ? ";" : "]"));
        }
    }
}

}  // namespace wakeline

namespace wakeline::testing {

inline ::testing::AssertionResult isNear(Vector3 actual, Vector3 expected, float tolerance) {
    // The tolerance bounds the length of the difference, not each component, and includes the
    // limit itself. A NaN makes the comparison false and so counts as a failure.
    if (Vector3::distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is not within " << tolerance << " of "
           << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult isSameRotation(Quaternion actual, Quaternion expected,
                                                 float toleranceDegrees) {
    // Compares by angle and not by component, so a quaternion and its negation pass as the same
    // rotation.
    if (Quaternion::approximatelyEqual(actual, expected, toleranceDegrees)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is " << Quaternion::angle(actual, expected)
           << " degrees from " << ::testing::PrintToString(expected) << ", more than "
           << toleranceDegrees;
}

inline ::testing::AssertionResult isNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                         float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated "<=" so that a NaN element fails; a plain ">" would let it through.
        // The first element that differs ends the check, and its index counts down the columns:
        // m[12] is row 0, column 3.
        if (!(std::abs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " differs from "
                   << ::testing::PrintToString(expected) << " at m[" << i << "] by more than "
                   << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace wakeline::testing
