/*
 * Checks the 4x4 matrix from its storage layout up to a whole camera transform. A shared table of
 * placements and points runs through composition and inversion, where matrix results are compared
 * with the same work done by vectors and quaternions. Later tests cover general and singular
 * matrices, multiplication order, the perspective projection and the view matrix. Tolerances often
 * grow with the size of the expected value, because float rounding does.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

using testing::isNear;

// The three inputs of trs, kept apart so that a test can also apply them one by one.
struct Placement {
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale;
};

// Covers identity, plain rotation, uneven scale, a large offset with a very small scale, and a
// mirrored axis. No scale component may be 0, since the inverse test divides by each of them.
const Placement placements[] = {
    {{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::fromEuler(0, 90, 0), {1, 1, 1}},
    {{-4, 0.5f, 10}, Quaternion::fromEuler(30, -45, 60), {2, 0.5f, 3}},
    {{100, -250, 7}, Quaternion::fromEuler(-80, 170, 5), {0.01f, 4, 1}},
    {{0, 0, 0}, Quaternion::fromEuler(10, 20, 30), {-1, 1, 1}},
};

// The origin shows translation alone; the other points bring in rotation and scale.
const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}, {-10, 20, -30}};

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationInTheLastColumn) {
    Matrix4x4 defaulted;
    EXPECT_EQ(defaulted, Matrix4x4::identity());
    Matrix4x4 moved = Matrix4x4::translation({1, 2, 3});
    // Element (row, col) is stored at m[col * 4 + row], so the translation in column 3 takes up
    // m[12] to m[14].
    EXPECT_EQ(moved.m[12], 1);
    EXPECT_EQ(moved.m[13], 2);
    EXPECT_EQ(moved.m[14], 3);
    EXPECT_EQ(moved.at(0, 3), 1);
    EXPECT_EQ(moved.at(2, 3), 3);
    EXPECT_EQ(moved.getPosition(), (Vector3{1, 2, 3}));
    // Writing through at changes the stored element: row 3, column 1 is m[1 * 4 + 3] = m[7].
    // Transposing moves it to row 1, column 3.
    moved.at(3, 1) = 9;
    EXPECT_EQ(moved.m[7], 9);
    EXPECT_EQ(moved.transpose().at(1, 3), 9);
    EXPECT_EQ(moved.transpose().transpose(), moved);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    for (const Placement& placement : placements) {
        Matrix4x4 matrix =
            Matrix4x4::trs(placement.translation, placement.rotation, placement.scale);
        // The rightmost factor acts first, so this product scales, then rotates, then translates.
        Matrix4x4 product = Matrix4x4::translation(placement.translation) *
                            Matrix4x4::rotation(placement.rotation) *
                            Matrix4x4::scaling(placement.scale);
        EXPECT_TRUE(isNear(matrix, product, 1e-4f));
        for (Vector3 point : points) {
            // The expected point is worked out without any matrix, so a mistake shared by trs and
            // the matrix product would still show.
            Vector3 expected =
                placement.translation + placement.rotation * Vector3::scale(placement.scale, point);
            // The tolerance grows with the result: a point some 270 units away cannot be as exact
            // as one near the origin.
            float tolerance = 1e-5f * (1 + expected.length());
            EXPECT_TRUE(isNear(matrix.multiplyPoint3x4(point), expected, tolerance));
            EXPECT_TRUE(isNear(matrix.multiplyPoint(point), expected, tolerance));
            // A vector is scaled and rotated but not translated, so the expected value leaves the
            // translation out.
            EXPECT_TRUE(isNear(matrix.multiplyVector(point),
                               placement.rotation * Vector3::scale(placement.scale, point),
                               tolerance));
        }
    }
}

TEST(Matrix4x4, InverseRoundTripsPoints) {
    for (const Placement& placement : placements) {
        Matrix4x4 matrix =
            Matrix4x4::trs(placement.translation, placement.rotation, placement.scale);
        Matrix4x4 inverse = matrix.inverse();
        ASSERT_TRUE(matrix.tryInverse().has_value());
        EXPECT_TRUE(isNear(matrix * inverse, Matrix4x4::identity(), 1e-4f));
        // The inverse of each factor, in the opposite order.
        Matrix4x4 expected = Matrix4x4::scaling({1 / placement.scale.x, 1 / placement.scale.y,
                                                 1 / placement.scale.z}) *
                             Matrix4x4::rotation(placement.rotation.inverse()) *
                             Matrix4x4::translation(-placement.translation);
        // Compared element by element with a relative tolerance, because a scale of 0.01 turns
        // into elements of about 100 in the inverse.
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(inverse.m[i], expected.m[i], 1e-5f * (1 + std::abs(expected.m[i])))
                << "m[" << i << "]";
        }
        // Going there and back must return the starting point; the error permitted depends on how
        // far away the intermediate point was.
        for (Vector3 point : points) {
            Vector3 there = matrix.multiplyPoint3x4(point);
            EXPECT_TRUE(
                isNear(inverse.multiplyPoint3x4(there), point, 1e-4f * (1 + there.length())));
        }
    }
    // Not affine: a projection times a view.
    Matrix4x4 projection = Matrix4x4::perspective(60, 1.5f, 0.3f, 500) *
                           Matrix4x4::lookAt({1, 2, -5}, {0, 0, 0}, Vector3::up());
    // A projection has a bottom row other than 0, 0, 0, 1, so an inverse that assumes an affine
    // matrix would fail here.
    EXPECT_TRUE(isNear(projection * projection.inverse(), Matrix4x4::identity(), 1e-4f));
    // multiplyPoint divides by w, so the inverse has to undo the perspective divide as well.
    EXPECT_TRUE(isNear(projection.inverse().multiplyPoint(projection.multiplyPoint({0.5f, 1, 2})),
                       Vector3{0.5f, 1, 2}, 1e-3f));
}

// Takes rows as they are written on paper and stores them through at, which hides the column-major
// layout. The reference parameter makes the compiler insist on exactly 4 by 4.
Matrix4x4 fromRows(const float (&rows)[4][4]) {
    Matrix4x4 matrix;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            matrix.at(row, col) = rows[row][col];
        }
    }
    return matrix;
}

TEST(Matrix4x4, InverseOfAGeneralMatrixIsExact) {
    // Determinant 1, no zero element, minor or cofactor, so every term of the inverse counts and
    // the integer result comes out exactly.
    Matrix4x4 general = fromRows({{1, 2, -1, -1}, {1, 3, -3, 1}, {2, 5, -3, 2}, {2, 6, -8, -1}});
    Matrix4x4 expected =
        fromRows({{-16, -43, 19, 11}, {9, 23, -10, -6}, {3, 7, -3, -2}, {-2, -4, 2, 1}});
    EXPECT_EQ(general.determinant(), 1);
    EXPECT_EQ(general.inverse(), expected);
    // For the first element: 1 * -16 + 2 * 9 + -1 * 3 + -1 * -2 = 1.
    EXPECT_EQ(general * general.inverse(), Matrix4x4::identity());
    // Inverting the transpose must equal transposing the inverse, which runs the same numbers
    // through other positions.
    EXPECT_EQ(general.transpose().inverse(), expected.transpose());
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
    Matrix4x4 zero;
    // A default matrix is the identity, so every element has to be cleared by hand.
    for (float& element : zero.m) {
        element = 0;
    }
    // One matrix flattens the y axis, one is all zero, and one has zero scale but keeps its
    // translation, so it is singular without being empty.
    for (const Matrix4x4& singular :
         {Matrix4x4::scaling({1, 0, 1}), zero,
          Matrix4x4::trs({3, 4, 5}, Quaternion::fromEuler(0, 90, 0), {0, 0, 0})}) {
        EXPECT_FALSE(singular.tryInverse().has_value());
        // The two calls report failure differently: tryInverse returns an empty optional, inverse
        // returns the zero matrix.
        EXPECT_EQ(singular.inverse(), zero);
        EXPECT_EQ(singular.determinant(), 0);
    }
    EXPECT_FLOAT_EQ(Matrix4x4::scaling({2, 3, 4}).determinant(), 24);
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst) {
    // Both factors rotate, scale unevenly and translate, so swapping them would give other points.
    Matrix4x4 a = Matrix4x4::trs({1, 2, 3}, Quaternion::fromEuler(10, 20, 30), {1, 2, 1});
    Matrix4x4 b = Matrix4x4::trs({-3, 0, 8}, Quaternion::fromEuler(-40, 5, 90), {0.5f, 1, 3});
    for (Vector3 point : points) {
        EXPECT_TRUE(
            isNear((a * b).multiplyPoint(point), a.multiplyPoint(b.multiplyPoint(point)), 1e-4f));
    }
    Vector4 v{1, -2, 3, 1};
    Vector4 transformed = a * v;
    // With w = 1 the four-component product treats the vector as a point, translation included,
    // and w stays 1.
    EXPECT_TRUE(isNear(transformed.xyz(), a.multiplyPoint3x4(v.xyz()), 1e-5f));
    EXPECT_EQ(transformed.w, 1);
    // A direction must ignore the translation and agree exactly with multiplyVector.
    EXPECT_EQ((a * Vector4::direction({1, 0, 0})).xyz(), a.multiplyVector({1, 0, 0}));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToTheOpenGlCube) {
    const float fieldOfView = 60;
    const float aspect = 16.0f / 9.0f;
    const float nearPlane = 0.5f;
    const float farPlane = 200;
    Matrix4x4 projection = Matrix4x4::perspective(fieldOfView, aspect, nearPlane, farPlane);
    // Half the visible height at depth 1, about 0.577 for 60 degrees. At depth 10 the top edge is
    // at y = 5.77, which has to map to 1.
    float halfHeight = std::tan(fieldOfView * 0.5f * math::pi / 180);
    struct Case {
        Vector3 view, clip;
    };
    for (Case c :
         {Case{{0, 0, nearPlane}, {0, 0, -1}}, Case{{0, 0, farPlane}, {0, 0, 1}},
          Case{{0, halfHeight * 10, 10}, {0, 1, 0}}, Case{{0, -halfHeight * 10, 10}, {0, -1, 0}},
          Case{{aspect * halfHeight * 10, 0, 10}, {1, 0, 0}},
          Case{{-aspect * halfHeight * farPlane, 0, farPlane}, {-1, 0, 1}}}) {
        Vector3 projected = projection.multiplyPoint(c.view);
        EXPECT_NEAR(projected.x, c.clip.x, 1e-5f) << ::testing::PrintToString(c.view);
        EXPECT_NEAR(projected.y, c.clip.y, 1e-5f) << ::testing::PrintToString(c.view);
        // A clip z of 0 in the table means that depth is not compared: the side cases at depth 10
        // really give about 0.905.
        if (c.clip.z != 0) {
            EXPECT_NEAR(projected.z, c.clip.z, 1e-5f) << ::testing::PrintToString(c.view);
        }
    }
    // w is the view depth, so depth grows away from the camera.
    EXPECT_FLOAT_EQ((projection * Vector4{0, 0, 10, 1}).w, 10);
    EXPECT_LT(projection.multiplyPoint({0, 0, 10}).z, projection.multiplyPoint({0, 0, 20}).z);
    // A point on the eye plane has no projection; it must not come out infinite.
    Vector3 onEyePlane = projection.multiplyPoint({1, 1, 0});
    // The point has view depth 0 and therefore w = 0, which a plain divide would turn into
    // infinity.
    EXPECT_TRUE(std::isfinite(onEyePlane.x) && std::isfinite(onEyePlane.y) &&
                std::isfinite(onEyePlane.z));
}

TEST(Matrix4x4, LookAtPutsTheTargetStraightAheadWithWorldUpOnScreenUp) {
    struct Case {
        Vector3 eye, target, world, view;
    };
    // View space has x to the right, y up and z forward. In the last case the point is 4 units
    // ahead of the eye although the target is only 1 away, so the target sets the direction and
    // not the scale.
    for (Case c : {Case{{0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
                   Case{{0, 0, -10}, {0, 0, 0}, {1, 2, 0}, {1, 2, 10}},
                   // Looking along -x, world +z is on the right.
                   Case{{10, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 10}},
                   Case{{10, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 3, 10}},
                   Case{{3, 4, 5}, {3, 4, 6}, {3, 4, 9}, {0, 0, 4}}}) {
        Matrix4x4 view = Matrix4x4::lookAt(c.eye, c.target, Vector3::up());
        EXPECT_TRUE(isNear(view.multiplyPoint3x4(c.world), c.view, 1e-4f))
            << "eye " << ::testing::PrintToString(c.eye);
        // The view matrix is the inverse of the camera's own placement, so it must match a trs
        // built from the eye and the look rotation.
        EXPECT_TRUE(
            isNear(view,
                   Matrix4x4::trs(c.eye, Quaternion::lookRotation(c.target - c.eye), Vector3::one())
                       .inverse(),
                   1e-5f));
    }
    // Through the projection: the target lands in the middle of the screen, a point to its right
    // on the right half, a point above it in the top half.
    Matrix4x4 camera = Matrix4x4::perspective(60, 1, 0.1f, 100) *
                       Matrix4x4::lookAt({10, 5, 0}, {0, 0, 0}, Vector3::up());
    Vector3 centre = camera.multiplyPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    // The target lies between the near and far planes, so its depth must fall strictly inside the
    // cube.
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    EXPECT_GT(camera.multiplyPoint({0, 0, 1}).x, 0);
    EXPECT_GT(camera.multiplyPoint({0, 1, 0}).y, 0);
}

}  // namespace
}  // namespace wakeline
