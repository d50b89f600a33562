/*
 * Builds, combines and inverts 4x4 transforms stored as 16 floats in column-major order. The
 * builders start from a default matrix, which is identity, and write just the elements that
 * differ, so they rely on that default for the rest. Rotations are turned into elements in one
 * place, trs(), which rotation() and through it lookAt() reuse. determinant() and tryInverse()
 * share one set of 2x2 minors worked out in double, and inverse() wraps tryInverse() with a
 * fallback. No state is kept between calls.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

// The 2x2 determinants of the top two rows (s) and the bottom two rows (c) that the Laplace
// expansion of a 4x4 determinant and its adjugate are built from; in double for accuracy.
struct Minors {
    // Widened copies of the floats: a product of two floats fits a double exactly, so rounding
    // starts only at the subtractions.
    double a[4][4];  // a[row][col]
    double s[6];
    double c[6];

    explicit Minors(const Matrix4x4& matrix) {
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                a[row][col] = matrix.at(row, col);
            }
        }
        // Both arrays run through the column pairs in the order 01, 02, 03, 12, 13, 23. Entries i
        // and 5 - i therefore use complementary columns, which is what determinant() pairs up;
        // reordering one array breaks it and the adjugate.
        s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    }

    double determinant() const {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

Matrix4x4 Matrix4x4::translation(Vector3 offset) {
    Matrix4x4 result;
    result.m[12] = offset.x;
    result.m[13] = offset.y;
    result.m[14] = offset.z;
    return result;
}

// The quaternion has to be unit length, as trs() does not normalise it.
Matrix4x4 Matrix4x4::rotation(Quaternion rotation) {
    return trs(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::scaling(Vector3 scale) {
    Matrix4x4 result;
    result.m[0] = scale.x;
    result.m[5] = scale.y;
    result.m[10] = scale.z;
    return result;
}

Matrix4x4 Matrix4x4::trs(Vector3 translation, Quaternion rotation, Vector3 scale) {
    float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    // The bottom row stays 0, 0, 0, 1 from the default. Example: a quarter turn about up has y = w
    // = 0.7071, so with scale.x = 3 the first column becomes (0, 0, -3).
    Matrix4x4 result;
    // Columns of the rotation matrix, each multiplied by its axis's scale.
    result.m[0] = (1 - 2 * (y * y + z * z)) * scale.x;
    result.m[1] = 2 * (x * y + w * z) * scale.x;
    result.m[2] = 2 * (x * z - w * y) * scale.x;
    result.m[4] = 2 * (x * y - w * z) * scale.y;
    result.m[5] = (1 - 2 * (x * x + z * z)) * scale.y;
    result.m[6] = 2 * (y * z + w * x) * scale.y;
    result.m[8] = 2 * (x * z + w * y) * scale.z;
    result.m[9] = 2 * (y * z - w * x) * scale.z;
    result.m[10] = (1 - 2 * (x * x + y * y)) * scale.z;
    result.m[12] = translation.x;
    result.m[13] = translation.y;
    result.m[14] = translation.z;
    return result;
}

Matrix4x4 Matrix4x4::perspective(float fieldOfViewDegrees, float aspect, float nearPlane,
                                 float farPlane) {
    assert(fieldOfViewDegrees > 0 && fieldOfViewDegrees < 180 &&
           "perspective needs a field of view between 0 and 180 degrees");
    assert(aspect > 0 && "perspective needs a positive aspect ratio");
    assert(nearPlane > 0 && farPlane > nearPlane && "perspective needs 0 < nearPlane < farPlane");
    // Dividing by 360 rather than 180 converts to radians and halves the angle at once; 90 degrees
    // gives a focal of 1.
    double focal = 1.0 / std::tan(fieldOfViewDegrees * (math::piDouble / 360.0));
    double depth = double(farPlane) - nearPlane;
    Matrix4x4 result;
    result.at(0, 0) = static_cast<float>(focal / aspect);
    result.at(1, 1) = static_cast<float>(focal);
    // With nearPlane 1 and farPlane 3 these two elements are 2 and -3: view z = 1 gives (2 - 3) /
    // 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
    result.at(2, 2) = static_cast<float>((double(farPlane) + nearPlane) / depth);
    result.at(2, 3) = static_cast<float>(-2.0 * farPlane * nearPlane / depth);
    result.at(3, 2) = 1;
    // Clears the 1 left by the identity default, so that w is view z alone.
    result.at(3, 3) = 0;
    return result;
}

Matrix4x4 Matrix4x4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // When target equals eye, lookRotation gives identity and the view only shifts by -eye.
    Matrix4x4 cameraRotation = rotation(Quaternion::lookRotation(target - eye, up));
    // The inverse of a rotation then a translation: the transposed rotation, then -eye rotated.
    Matrix4x4 result;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            result.at(row, col) = cameraRotation.at(col, row);
        }
        // Uses the row just filled in, so it must follow the inner loop. Example: eye (0, 0, -5)
        // looking at the origin gets 5 here in row 2, placing the origin 5 units ahead.
        result.at(row, 3) =
            -(result.at(row, 0) * eye.x + result.at(row, 1) * eye.y + result.at(row, 2) * eye.z);
    }
    return result;
}

std::optional<Matrix4x4> Matrix4x4::tryInverse() const {
    Minors minors(*this);
    const auto& a = minors.a;
    const double* s = minors.s;
    const double* c = minors.c;
    double determinant = minors.determinant();
    // An exact test, with no tolerance. A NaN determinant passes it and is caught by the finite
    // check below.
    if (determinant == 0) {
        return std::nullopt;
    }
    double inverseDeterminant = 1.0 / determinant;
    // The transposed cofactors: columns 0 and 1 combine the top rows of a with c, columns 2 and 3
    // the bottom rows with s.
    double adjugate[4][4] = {
        {a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3],
         -a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3],
         a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3],
         -a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]},
        {-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1],
         a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1],
         -a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1],
         a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]},
        {a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0],
         -a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0],
         a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0],
         -a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]},
        {-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0],
         a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0],
         -a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0],
         a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]},
    };
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            auto element = static_cast<float>(adjugate[row][col] * inverseDeterminant);
            // Checked after narrowing, because a value finite in double can lie outside the float
            // range.
            if (!std::isfinite(element)) {
                return std::nullopt;
            }
            result.at(row, col) = element;
        }
    }
    return result;
}

Matrix4x4 Matrix4x4::inverse() const {
    if (std::optional<Matrix4x4> result = tryInverse()) {
        return *result;
    }
    // Starts as identity, so all 16 elements have to be cleared.
    Matrix4x4 zero;
    for (float& element : zero.m) {
        element = 0;
    }
    return zero;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result.at(row, col) = at(col, row);
        }
    }
    return result;
}

// Narrowing can turn a tiny determinant into 0 although tryInverse() succeeds: scaling by 1e-16 on
// each axis gives 1e-48, too small for a float, while the inverse holds 1e16.
float Matrix4x4::determinant() const {
    return static_cast<float>(Minors(*this).determinant());
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const {
    Matrix4x4 result;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // k walks the columns of the left matrix and the rows of the right one, so each
                // result column is this matrix applied to a column of other.
                sum += m[k * 4 + row] * other.m[col * 4 + k];
            }
            result.m[col * 4 + row] = sum;
        }
    }
    return result;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::multiplyPoint(Vector3 point) const {
    Vector4 result = *this * Vector4::point(point);
    // Only an exact 0 skips the divide; a tiny w still gives very large coordinates.
    if (result.w == 0) {
        return result.xyz();
    }
    return result.xyz() / result.w;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        // By float comparison 0 equals -0, and a matrix holding a NaN is unequal even to itself.
        if (a.m[i] != b.m[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace wakeline
