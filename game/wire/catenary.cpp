/*
 * Builds a hanging wire as a single mesh. The anchors and settings are captured in a WireEnds,
 * sampled into world points, and the points are turned into stretched copies of a primitive's
 * mesh. Regenerate runs this chain from start or on request, and a failed sampling stops it before
 * anything in the scene is touched.
 */
#include "game/wire/catenary.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/mesh_collider.h"
#include "engine/primitives/primitive_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "game/wire/catenary_curve.h"
#include "game/wire/wire_mesh.h"

namespace wakeline {

void Catenary::reflect(TypeBuilder<Catenary>& type) {
    type.field("wireRadius", &Catenary::wireRadius)
        .field("wireCatenary", &Catenary::wireCatenary)
        .field("wireResolution", &Catenary::wireResolution)
        .field("p1", &Catenary::p1)
        .field("p2", &Catenary::p2)
        .field("primitive", &Catenary::primitive)
        .operation("Regenerate", &Catenary::Regenerate);
}

void Catenary::start() {
    Regenerate();
}

bool WireEnds::sample(std::vector<Vector3>& wirePoints) const {
    if (!anchored) {
        // Clears the caller's buffer so that points from an earlier sampling cannot pass for this
        // one.
        wirePoints.clear();
        return false;
    }
    return sampleCatenary(start, end, resolution, catenary, wirePoints);
}

WireEnds Catenary::currentEnds() const {
    WireEnds ends;
    ends.resolution = wireResolution;
    ends.catenary = wireCatenary;
    // With either anchor missing, anchored stays false and sample refuses the wire.
    if (p1 && p2) {
        ends.anchored = true;
        ends.start = p1->position();
        ends.end = p2->position();
    }
    return ends;
}

void Catenary::Regenerate() {
    std::vector<Vector3> wirePoints;
    if (currentEnds().sample(wirePoints)) {
        GenerateWithPrimitive(wirePoints);
    }
}

float Catenary::GetHeightByPrimitive(PrimitiveType type) {
    return type == PrimitiveType::capsule || type == PrimitiveType::cylinder ? 2.0f : 1.0f;
}

void Catenary::GenerateWithPrimitive(const std::vector<Vector3>& wirePoints) {
    if (wirePoints.empty()) {
        return;
    }
    // Flat shapes make no wire; the replacement is kept so the scene shows what was built.
    if (primitive == PrimitiveType::plane || primitive == PrimitiveType::quad) {
        primitive = PrimitiveType::cube;
    }
    // The primitive object is created only to borrow its mesh and is destroyed at the end of this
    // method.
    GameObject& shape = createPrimitive(primitive, gameObject().scene());
    const std::shared_ptr<Mesh> source = shape.getComponent<MeshFilter>()->sharedMesh;
    const float height = GetHeightByPrimitive(primitive);
    MeshFilter* filter = gameObject().getComponent<MeshFilter>();
    MeshCollider* collider = gameObject().getComponent<MeshCollider>();

    // The move must come before worldToLocalMatrix is read, or the vertices would be built for the
    // old position. For ends at x = 0 and x = 10 the object sits at x = 5, and without rotation or
    // scale the first point becomes local x = -5.
    transform().setPosition((wirePoints.front() + wirePoints.back()) * 0.5f);
    const std::shared_ptr<Mesh> mesh =
        buildWireMesh(wirePoints, *source, height, wireRadius, transform().worldToLocalMatrix());
    if (filter != nullptr) {
        filter->sharedMesh = mesh;
    }
    // The collider takes its triangles now, while the mesh is still readable.
    if (collider != nullptr) {
        collider->setSharedMesh(mesh);
    }
    mesh->uploadAndRelease();
    runtime().destroyImmediate(shape);
}

void Catenary::GenerateWithLine(const std::vector<Vector3>& wirePoints) {
    if (LineRenderer* renderer = gameObject().getComponent<LineRenderer>()) {
        renderer->setPositions(wirePoints);
    }
}

}  // namespace wakeline
