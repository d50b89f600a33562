#include "tests/engine/physics/physics_test_support.h"

namespace wakeline::testing {

namespace {

ShapeDesc shapeOf(ShapeId id, ShapeKind kind, Vector3 localPosition) {
    ShapeDesc desc;
    desc.id = id;
    desc.kind = kind;
    desc.localPosition = localPosition;
    return desc;
}

}  // namespace

ShapeDesc sphereShape(ShapeId id, float radiusUnits, Vector3 localPosition) {
    ShapeDesc desc = shapeOf(id, ShapeKind::Sphere, localPosition);
    desc.radiusUnits = radiusUnits;
    return desc;
}

ShapeDesc boxShape(ShapeId id, Vector3 sizeUnits, Vector3 localPosition) {
    ShapeDesc desc = shapeOf(id, ShapeKind::Box, localPosition);
    desc.boxSizeUnits = sizeUnits;
    return desc;
}

ShapeDesc capsuleShape(ShapeId id, float radiusUnits, float heightUnits) {
    ShapeDesc desc = shapeOf(id, ShapeKind::Capsule, {});
    desc.radiusUnits = radiusUnits;
    desc.capsuleHeightUnits = heightUnits;
    return desc;
}

ShapeDesc asTrigger(ShapeDesc desc) {
    desc.isTrigger = true;
    return desc;
}

ShapeDesc onLayer(ShapeDesc desc, int layer) {
    desc.layer = layer;
    return desc;
}

BodyId addBody(PhysicsWorld& world, BodyKind kind, Vector3 position,
               const std::vector<ShapeDesc>& shapes, float massKg) {
    BodyDesc desc;
    desc.kind = kind;
    desc.position = position;
    desc.massKg = massKg;
    BodyId body = world.createBody(desc);
    for (const ShapeDesc& shape : shapes) {
        world.addShape(body, shape);
    }
    return body;
}

std::vector<std::string> describe(const std::vector<ContactEvent>& events) {
    std::vector<std::string> lines;
    for (const ContactEvent& event : events) {
        std::string line = event.kind == ContactEventKind::Begin ? "begin " : "end ";
        line += std::to_string(event.shapeA) + "-" + std::to_string(event.shapeB);
        if (event.isTrigger) {
            line += " trigger";
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> stepAndDescribe(PhysicsWorld& world, int steps) {
    for (int index = 0; index < steps; ++index) {
        world.step();
    }
    return describe(world.takeContactEvents());
}

}  // namespace wakeline::testing
