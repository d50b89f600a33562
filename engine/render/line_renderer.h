#pragma once

#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"

namespace wakeline {

// A polyline through its positions, widths and colours blended from start to end. Positions are
// world coordinates when useWorldSpace, else local to the object's transform.
class LineRenderer : public Renderer {
  public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New positions are (0, 0, 0); a negative count counts as 0.
    void setPositionCount(int count);
    // Outside 0..positionCount() - 1 nothing changes (content decides the count; a mismatch must
    // not bring the game down).
    void setPosition(int index, Vector3 position);
    // Outside the range: (0, 0, 0).
    Vector3 getPosition(int index) const;
    // Sets the count to points.size() and copies them.
    void setPositions(std::span<const Vector3> points);
    // The positions in world coordinates, as they are drawn.
    std::vector<Vector3> worldPositions() const;

    void reportState(nlohmann::json& out) const override;

    static void reflect(TypeBuilder<LineRenderer>& type);
};

}  // namespace wakeline
