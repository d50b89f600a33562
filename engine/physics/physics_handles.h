#pragma once

#include <cstdint>

namespace wakeline {

// A handle into one of PhysicsWorld's tables: slot index plus the generation the slot had when
// the handle was made. Once its target is destroyed the handle is stale and
// PhysicsWorld::hasBody / hasJoint answer false; a default handle never names anything.
template <typename Tag>
struct PhysicsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool isEmpty() const { return generation == 0; }
    friend bool operator==(PhysicsHandle, PhysicsHandle) = default;
};

using BodyId = PhysicsHandle<struct BodyTag>;
using JointId = PhysicsHandle<struct JointTag>;

// Chosen by whoever adds the shape, unique in its world; contacts and queries name shapes by it.
using ShapeId = std::uint64_t;

// One bit per layer 0..31.
using LayerMask = std::uint32_t;
constexpr LayerMask allLayers = 0xffffffffu;
constexpr int layerCount = 32;

constexpr LayerMask layerBit(int layer) {
    return LayerMask{1} << layer;
}

}  // namespace wakeline
