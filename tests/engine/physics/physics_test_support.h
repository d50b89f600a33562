#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace wakeline::testing {

ShapeDesc sphereShape(ShapeId id, float radiusUnits, Vector3 localPosition = {});
ShapeDesc boxShape(ShapeId id, Vector3 sizeUnits, Vector3 localPosition = {});
ShapeDesc capsuleShape(ShapeId id, float radiusUnits, float heightUnits);
ShapeDesc asTrigger(ShapeDesc desc);
ShapeDesc onLayer(ShapeDesc desc, int layer);

// A body of the kind at position carrying the shapes.
BodyId addBody(PhysicsWorld& world, BodyKind kind, Vector3 position,
               const std::vector<ShapeDesc>& shapes, float massKg = 1);

// "begin 1-2", "end 1-2 trigger", ... in the order given.
std::vector<std::string> describe(const std::vector<ContactEvent>& events);

// Steps and returns what the steps reported, described.
std::vector<std::string> stepAndDescribe(PhysicsWorld& world, int steps = 1);

// Names parameterised cases by the `name` member of their parameter.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& each) const {
        return each.param.name;
    }
};

}  // namespace wakeline::testing
