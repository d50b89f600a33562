#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "platform/path_curve.h"

namespace wakeline {

// Distances along a course at an even step: `from`, then each the last plus the step (the way a
// walk along the course counts, so every reading of the row meets the same floats) while not
// beyond `to` (just `from` when either end is no number). The course points read for it are kept
// with it, so a row serves several look-ups in one look at the road; a row is read against one
// course only.
class CourseRow {
  public:
    CourseRow() = default;
    CourseRow(float from, float to, float step);

    // Counts the row afresh from `from` to `to`, keeping its storage: a look at the road reads two
    // rows every few frames, and this spares it their allocations.
    void recount(float from, float to, float step);

    std::size_t size() const { return distances_.size(); }
    float distance(std::size_t index) const { return distances_[index]; }

  private:
    friend class CourseMap;

    std::vector<float> distances_;
    float step_ = 1;
    // The course points read for the row so far (a look reads few of them).
    struct Known {
        std::size_t index;
        Vector3 point;
    };
    std::vector<Known> known_;
    // Scratch for the map's look-ups: blocks of the map with how near they may come.
    struct Candidate {
        float leastDistance;
        std::int32_t index;
    };
    std::vector<Candidate> blocks_;
};

// A course read once at even steps, so that the point of a row nearest a place on the water is
// found from a few of the row's points rather than all of them. Between two steps the course keeps
// close to the straight line joining them (its arc there is taken to be at most a twentieth longer
// than that line, which any course a rider can follow meets by far; a sharper bend is read in
// full), so whole stretches that lie too far from the place are passed over unread. The answer is
// the one that reading every point of the row gives, to the bit; a course the map cannot bound (a
// closed or scaled one) is read in full, and so is every row once a point read lies further off
// its piece's line than the map allows (the course bends more sharply than it looked).
class CourseMap {
  public:
    explicit CourseMap(const PathCurve& curve);

    // Whether the map still describes the curve: the same one, its points unchanged, not moved.
    bool describes(const PathCurve& curve) const;

    // A point of a row: its distance along the course and where the course runs there.
    struct Place {
        float along = 0;
        Vector3 point;
    };
    // The point of the row nearest `point` across the water (the first of equals; the first when
    // none is nearer than the largest float).
    Place nearest(CourseRow& row, Vector3 point) const;

    // Spacing of the map's points along the course, in units.
    static constexpr float pieceLength = 0.5f;

  private:
    // The course between two of the map's points, across the water, and how far it may stray
    // from the straight line between them (infinite: not bounded, always read).
    struct Piece {
        float startX, startZ, endX, endZ;
        float reach;
        // A circle round the line's middle that holds the whole piece: a coarser bound, but
        // quick to test, so most pieces of a block are passed over without the line's.
        float middleX, middleZ, radius;
    };
    // A run of pieces inside a circle across the water.
    struct Block {
        float centreX, centreZ;
        float radius;
    };

    Place nearestByReadingAll(const CourseRow& row, Vector3 point) const;
    Vector3 pointOf(CourseRow& row, std::size_t index) const;
    std::int32_t pieceOf(float distance) const;
    // The first of the row's distances in the piece or beyond it.
    std::size_t runStart(const CourseRow& row, std::int32_t piece) const;

    Handle<PathCurve> curve_;
    const PathCurve* curveAddress_ = nullptr;
    std::vector<Vector3> controlPoints_;
    bool closed_ = false;
    std::uint32_t worldChanges_ = 0;
    float length_ = 0;
    bool bounded_ = false;
    // Cleared once a point read turns out to stray further than its piece allows: the map then
    // reads rows in full.
    mutable bool trusted_ = true;
    std::vector<Piece> pieces_;
    std::vector<Block> blocks_;
    // Reads the points the look-ups need (its place on the course only speeds the next read).
    mutable PathCurve::Walk walk_;
};

}  // namespace wakeline
