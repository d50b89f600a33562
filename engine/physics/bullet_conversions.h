#pragma once
// Private to engine/physics: includes Bullet.

#include <LinearMath/btTransform.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// Bullet's formulas for products, rotation and integration are the same as ours, so values pass
// through unchanged: only the reading of the axes (left-handed here) differs.
inline btVector3 toBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}

inline btQuaternion toBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

inline btTransform toBullet(Vector3 position, Quaternion rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}

inline Vector3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline Quaternion fromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace wakeline
