#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

constexpr double radiansPerDegree = math::piDouble / 180.0;
constexpr double degreesPerRadian = 180.0 / math::piDouble;

Quaternion scaledSum(Quaternion a, float weightA, Quaternion b, float weightB) {
    return {a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB,
            a.z * weightA + b.z * weightB, a.w * weightA + b.w * weightB};
}

Quaternion negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// The rotation that takes +x, +y, +z to the given orthonormal axes (the columns of its matrix).
Quaternion fromAxes(Vector3 right, Vector3 up, Vector3 forward) {
    double m00 = right.x, m10 = right.y, m20 = right.z;
    double m01 = up.x, m11 = up.y, m21 = up.z;
    double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    // Divide by the largest of the four candidates (4w, 4x, 4y, 4z) to keep the result accurate.
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                      static_cast<float>(w)}
        .normalized();
}

// Degrees wrapped into [0, 360) after the conversion to float, which can round 359.99999 up to 360.
float wrappedDegrees(double radians) {
    double degrees = std::fmod(radians * degreesPerRadian, 360.0);
    if (degrees < 0) {
        degrees += 360.0;
    }
    float result = static_cast<float>(degrees);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::fromEuler(float xDegrees, float yDegrees, float zDegrees) {
    double halfX = xDegrees * radiansPerDegree * 0.5;
    double halfY = yDegrees * radiansPerDegree * 0.5;
    double halfZ = zDegrees * radiansPerDegree * 0.5;
    double sx = std::sin(halfX), cx = std::cos(halfX);
    double sy = std::sin(halfY), cy = std::cos(halfY);
    double sz = std::sin(halfZ), cz = std::cos(halfZ);
    // The product (about up) * (about right) * (about forward), multiplied out.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::fromEuler(Vector3 degrees) {
    return fromEuler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::eulerAngles() const {
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (length == 0) {
        return {};
    }
    double qx = x / length, qy = y / length, qz = z / length, qw = w / length;
    // Elements (row, col) of the rotation matrix, which is Ry * Rx * Rz.
    double m12 = 2 * (qy * qz - qw * qx);
    double m10 = 2 * (qx * qy + qw * qz);
    double m11 = 1 - 2 * (qx * qx + qz * qz);
    double m02 = 2 * (qx * qz + qw * qy);
    double m22 = 1 - 2 * (qx * qx + qy * qy);
    // cos(x) from the row that holds it, which is more accurate near +-90 than sqrt(1 - sin^2).
    double cosineX = std::hypot(m10, m11);
    double angleX = std::atan2(-m12, cosineX);
    double angleY;
    double angleZ;
    if (cosineX > 1e-7) {
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        double m00 = 1 - 2 * (qy * qy + qz * qz);
        double m20 = 2 * (qx * qz - qw * qy);
        angleY = std::atan2(-m20, m00);
        angleZ = 0;
    }
    return {wrappedDegrees(angleX), wrappedDegrees(angleY), wrappedDegrees(angleZ)};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 unitAxis = axis.normalized();
    if (unitAxis == Vector3::zero()) {
        return identity();
    }
    double half = degrees * radiansPerDegree * 0.5;
    auto sine = static_cast<float>(std::sin(half));
    return {unitAxis.x * sine, unitAxis.y * sine, unitAxis.z * sine,
            static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 unitForward = forward.normalized();
    if (unitForward == Vector3::zero()) {
        return identity();
    }
    Vector3 right = Vector3::cross(up.normalized(), unitForward).normalized();
    if (right == Vector3::zero()) {
        return fromToRotation(Vector3::forward(), unitForward);
    }
    return fromAxes(right, Vector3::cross(unitForward, right), unitForward);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    double fromLength =
        std::sqrt(double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z);
    double toLength = std::sqrt(double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z);
    if (fromLength < 1e-5 || toLength < 1e-5) {
        return identity();
    }
    double ax = from.x / fromLength, ay = from.y / fromLength, az = from.z / fromLength;
    double bx = to.x / toLength, by = to.y / toLength, bz = to.z / toLength;
    double cosine = ax * bx + ay * by + az * bz;
    if (1.0 + cosine < 1e-12) {
        // Opposite: turn half way round about the basis axis least aligned with from, made
        // perpendicular to it.
        double absX = std::fabs(ax), absY = std::fabs(ay), absZ = std::fabs(az);
        Vector3 other = (absX <= absY && absX <= absZ) ? Vector3::right()
                        : (absY <= absZ)               ? Vector3::up()
                                                       : Vector3::forward();
        Vector3 axis = Vector3::cross(Vector3{static_cast<float>(ax), static_cast<float>(ay),
                                              static_cast<float>(az)},
                                      other)
                           .normalized();
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half the angle comes from normalising (from x to, 1 + from . to).
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double cw = 1.0 + cosine;
    double length = std::sqrt(cx * cx + cy * cy + cz * cz + cw * cw);
    return {static_cast<float>(cx / length), static_cast<float>(cy / length),
            static_cast<float>(cz / length), static_cast<float>(cw / length)};
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}

Quaternion Quaternion::lerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (dot(a, b) < 0) {
        b = negated(b);
    }
    return scaledSum(a, 1 - t, b, t).normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerp(arc(a, b), t);
}

Quaternion::Arc Quaternion::arc(Quaternion a, Quaternion b) {
    double cosine = dot(a, b);
    if (cosine < 0) {
        b = negated(b);
        cosine = -cosine;
    }
    // Nearly the same rotation: sin(theta) is too small to divide by and the arc is straight.
    if (cosine > 0.9995) {
        return {a, b, true, 0, 0};
    }
    const double theta = std::acos(cosine);
    return {a, b, false, theta, std::sin(theta)};
}

Quaternion Quaternion::slerp(const Arc& arc, float t) {
    t = math::clamp01(t);
    if (arc.straight) {
        return lerpUnclamped(arc.from, arc.to, t);
    }
    auto weightA = static_cast<float>(std::sin((1.0 - t) * arc.angleRadians) / arc.sine);
    auto weightB = static_cast<float>(std::sin(t * arc.angleRadians) / arc.sine);
    return scaledSum(arc.from, weightA, arc.to, weightB).normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The turn from a to b is conjugate(a) * b; 2 atan2(|vector|, |w|) is exact near 0, where
    // 2 acos(|dot|) is not, and does not depend on the lengths of a and b.
    Quaternion turn = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    double vectorLength =
        std::sqrt(double(turn.x) * turn.x + double(turn.y) * turn.y + double(turn.z) * turn.z);
    return static_cast<float>(2.0 * std::atan2(vectorLength, std::fabs(double(turn.w))) *
                              degreesPerRadian);
}

bool Quaternion::approximatelyEqual(Quaternion a, Quaternion b, float toleranceDegrees) {
    return angle(a, b) <= toleranceDegrees;
}

Quaternion Quaternion::inverse() const {
    float lengthSquared = dot(*this, *this);
    if (lengthSquared == 0) {
        return identity();
    }
    return {-x / lengthSquared, -y / lengthSquared, -z / lengthSquared, w / lengthSquared};
}

Quaternion Quaternion::normalized() const {
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (length < 1e-12) {
        return identity();
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length), static_cast<float>(w / length)};
}

}  // namespace wakeline
