#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/primitive_mesh.h"

namespace wakeline {

class LineRenderer;

// What a wire is sampled from, taken at one moment: the anchors' world positions (when both are
// there) and the spacing and catenary settings.
struct WireEnds {
    bool anchored = false;
    Vector3 start;
    Vector3 end;
    float resolution = 0;
    float catenary = 0;

    // The wire's points into wirePoints; false (and no points) when unanchored or the settings
    // give no drawable wire.
    bool sample(std::vector<Vector3>& wirePoints) const;
};

// A wire hanging between the anchors p1 and p2: the catenary sampled at wireResolution spacing
// along the straight line between them, turned into one mesh of stretched primitive shapes (one
// per pair of neighbouring samples) for this object's mesh filter and mesh collider. Built once,
// before the first frame; the wire keeps that shape if the anchors move later.
//
// A wire that cannot be sampled (an anchor missing, wireResolution not above 0, wireCatenary 0,
// or a sag or point count beyond what single precision and memory allow) is not built: the
// object stays where it is and its filter and collider keep what they had. A missing mesh filter
// or mesh collider is skipped; the one present still gets the mesh.
class Catenary : public Behaviour {
  public:
    // Radius of the wire: every segment shape is 2 * wireRadius across.
    float wireRadius = 0.02f;
    // The catenary parameter a; larger values give a flatter wire.
    float wireCatenary = 10;
    // Spacing of the samples along the straight line between the anchors, world units.
    float wireResolution = 0.1f;
    Handle<Transform> p1;
    Handle<Transform> p2;
    // Plane and quad are replaced by cube when the wire is built, and the field keeps the cube.
    PrimitiveType primitive = PrimitiveType::cube;

    static void reflect(TypeBuilder<Catenary>& type);

    // Samples the wire from the anchors' current world positions and builds its mesh.
    virtual void Regenerate();
    // Builds the mesh from wirePoints (world coordinates), moves this object to the midpoint of
    // the first and last point, and hands the mesh (vertices in this object's local space) to
    // the mesh filter, then the mesh collider, before uploading it and releasing its CPU copy.
    // One point gives an empty mesh; no points build nothing.
    void GenerateWithPrimitive(const std::vector<Vector3>& wirePoints);
    // Draws wirePoints (world coordinates) with this object's line renderer, if it has one.
    void GenerateWithLine(const std::vector<Vector3>& wirePoints);
    // Height of the engine's unit mesh of that shape: 2 for capsule and cylinder, else 1.
    static float GetHeightByPrimitive(PrimitiveType type);

  protected:
    void start() override;
    // The anchors' current world positions and the settings, to be sampled now or later.
    WireEnds currentEnds() const;
};

}  // namespace wakeline
