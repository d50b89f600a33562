#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"

namespace wakeline {

// Works a line's positions out when they are next read. A line that moves every frame hands one
// over instead of its points, so frames nobody draws or inspects (headless runs) cost nothing.
class LinePositionSource {
  public:
    virtual ~LinePositionSource() = default;
    // Replaces positions with the line's current ones, in the renderer's space.
    virtual void fillPositions(std::vector<Vector3>& positions) const = 0;
};

// A polyline through its positions, widths and colours blended from start to end. Positions are
// world coordinates when useWorldSpace, else local to the object's transform.
class LineRenderer : public Renderer {
  public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();

    const std::vector<Vector3>& positions() const;
    int positionCount() const { return static_cast<int>(positions().size()); }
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
    // The positions become what source gives on their next read, through any accessor above; a
    // write before then replaces that. The source is read at most once and then let go, so it
    // must already hold what it will give (a later change to it still counts until that read).
    void setPositionsFrom(std::shared_ptr<const LinePositionSource> source);

    void reportState(nlohmann::json& out) const override;

    static void reflect(TypeBuilder<LineRenderer>& type);

  private:
    // Brings positions_ up to date with a pending source.
    void settle() const;

    // Settled on first read, which may come through a const accessor.
    mutable std::vector<Vector3> positions_;
    mutable std::shared_ptr<const LinePositionSource> pending_;
};

}  // namespace wakeline
