#pragma once

#include <cassert>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace wakeline {

// Column-major, for column vectors: element (row, col) is m[col * 4 + row], the translation sits in
// m[12], m[13], m[14], and a * b applied to a vector applies b first. A default matrix is identity.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 identity() { return {}; }
    static Matrix4x4 translation(Vector3 offset);
    static Matrix4x4 rotation(Quaternion rotation);
    static Matrix4x4 scaling(Vector3 scale);
    // Scale first, then rotate, then translate.
    static Matrix4x4 trs(Vector3 translation, Quaternion rotation, Vector3 scale);

    // View to clip space. The view space is left-handed looking along +z, as lookAt() makes it;
    // clip space follows OpenGL: after the divide by w, x and y run -1..1 left to right and bottom
    // to top, and z runs from -1 at nearPlane to +1 at farPlane (w = view z). Requires
    // 0 < fieldOfViewDegrees < 180 (vertical), aspect = width / height > 0, 0 < nearPlane <
    // farPlane.
    static Matrix4x4 perspective(float fieldOfViewDegrees, float aspect, float nearPlane,
                                 float farPlane);
    // World to view for a camera at eye looking at target, up as close to up as possible (same
    // rules as Quaternion::lookRotation). The inverse of trs(eye, lookRotation(target - eye, up),
    // 1).
    static Matrix4x4 lookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    // General inverse, computed in double. A singular matrix (determinant 0, or an inverse that
    // would not be finite) has none: inverse() then returns the all-zero matrix and tryInverse()
    // returns nothing. Nearly singular matrices give the large values the arithmetic gives.
    Matrix4x4 inverse() const;
    std::optional<Matrix4x4> tryInverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;

    Matrix4x4 operator*(const Matrix4x4& other) const;
    Vector4 operator*(Vector4 v) const;
    // Full transform with the divide by w. A point mapped to w = 0 (on the eye plane of a
    // projection) returns its undivided x, y, z so that no infinity comes out.
    Vector3 multiplyPoint(Vector3 point) const;
    // Affine transform (rotation, scale, translation), no divide: cheaper than multiplyPoint.
    // Inline, as world poses are derived with it many times a frame.
    Vector3 multiplyPoint3x4(Vector3 point) const { return multiplyVector(point) + getPosition(); }
    // Upper 3x3 only: directions, no translation.
    Vector3 multiplyVector(Vector3 direction) const {
        return {m[0] * direction.x + m[4] * direction.y + m[8] * direction.z,
                m[1] * direction.x + m[5] * direction.y + m[9] * direction.z,
                m[2] * direction.x + m[6] * direction.y + m[10] * direction.z};
    }

    float& at(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Matrix4x4 row and column run 0..3");
        return m[col * 4 + row];
    }
    float at(int row, int col) const {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Matrix4x4 row and column run 0..3");
        return m[col * 4 + row];
    }
    Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
};

// Exact, element by element.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

}  // namespace wakeline
