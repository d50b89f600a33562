#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// An authored course: a smooth curve through control points (centripetal Catmull-Rom, so it
// passes through every point and makes no loops or cusps between close points), measured by arc
// length. Control points are in the curve object's local space; positions and directions come
// out in world space. Distances are in local units, so keep the curve object unscaled.
//
// The arc-length table is built on the first query and again on the first query after a setter
// changed the points or `closed`: queries are asked many times a frame, so an unchanged curve
// checks one flag rather than its points. Fewer than two distinct points give a curve of length 0
// at the first point (or at the object's position when there are none).
class PathCurve final : public Component {
  public:
    static void reflect(TypeBuilder<PathCurve>& type);

    const std::vector<Vector3>& controlPoints() const { return controlPoints_; }
    void setControlPoints(std::vector<Vector3> points);
    // Moves one point; an index outside the list is a programmer error.
    void setControlPoint(std::size_t index, Vector3 point);
    // Joins the last point back to the first, smoothly.
    bool closed() const { return closed_; }
    void setClosed(bool closed);

    float length() const;
    // Distance along the curve, clamped to [0, length()] (wrapped when closed).
    Vector3 pointAtDistance(float distance) const;
    // Unit direction of travel at that distance; the curve's forward axis when it has no length.
    Vector3 directionAtDistance(float distance) const;
    // Both of the above at one distance, each to the bit, from one look through the table (what
    // a follower placing itself every frame asks for).
    struct Heading {
        Vector3 point;
        Vector3 direction;
    };
    // The last answer is kept while the table and the curve's placement stay, and each search
    // looks on from the last one's place: a follower asks once a frame, a little further on or,
    // standing still, at the same distance.
    Heading headingAtDistance(float distance) const;

    // Reads points at distances that mostly grow, as a walk along the curve does: each answer is
    // pointAtDistance's to the bit, found on from the last one's place in the table instead of
    // by a search through all of it. The curve must outlive the walk.
    class Walk {
      public:
        explicit Walk(const PathCurve& curve) : curve_(curve) {}
        Vector3 pointAtDistance(float distance);

      private:
        const PathCurve& curve_;
        std::size_t place_ = 0;
    };

    // Samples per segment of the arc-length table; more is closer to the true arc length.
    static constexpr int samplesPerSegment = 24;

  private:
    struct Sample {
        float distance;
        int segment;
        float parameter;  // 0..1 within the segment
    };
    // A segment's four Catmull-Rom points, in local space.
    struct Segment {
        Vector3 p0, p1, p2, p3;
        float t0, t1, t2, t3;  // centripetal knots
        Vector3 pointAt(float parameter) const;
    };

    void buildIfNeeded() const;
    float wrapOrClamp(float distance) const;
    // The segment and parameter at a distance (already wrapped or clamped). `place` is the
    // table entry the last distance of a walk was found before (0: none); it is moved to this
    // one's.
    Sample locate(float distance, std::size_t& place) const;
    Vector3 localPoint(float distance, std::size_t& place) const;
    // directionAtDistance's answer; `atDistance`, when given, is set to the local point there,
    // read between the two points the direction is taken from. `place` is moved to the place of
    // the first of the three reads.
    Vector3 direction(float distance, std::size_t& place, Vector3* atDistance) const;

    // Content sets these before the first query, so the table is always built from them.
    std::vector<Vector3> controlPoints_;
    bool closed_ = false;

    // Cache, derived from the fields above; the setters clear built_.
    mutable bool built_ = false;
    mutable std::vector<Segment> segments_;
    mutable std::vector<Sample> samples_;
    // Where the last heading's search started in the table, and that heading with what it was
    // read at; cleared with the table.
    mutable std::size_t headingPlace_ = 0;
    mutable bool headingKept_ = false;
    mutable float headingDistance_ = 0;
    mutable std::uint32_t headingPlacement_ = 0;  // the transform's worldChangeCount
    mutable Heading heading_{};
};

}  // namespace wakeline
