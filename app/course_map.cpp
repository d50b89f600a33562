#include "app/course_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "platform/path_curve.h"

namespace wakeline {
namespace {

// The arc between two of the map's points is taken to be at most this many times as long as the
// straight line between them: it then lies within a capsule round that line of radius
// line * sqrt(stretch^2 - 1) / 2 (the ellipsoid of points whose distances to the two ends add up
// to the arc's length fits inside it). A course that turns by less than the turn below between
// two pieces is far straighter than that (a twentieth longer takes a bend of about 60 degrees
// within half a unit).
constexpr float arcStretch = 1.05f;
// Pieces are read in full where the course turns more than this between them (the cosine of
// 30 degrees), or where the line between two points is clearly shorter than the course's own
// count of the distance between them.
constexpr float sharpTurnCosine = 0.866f;
constexpr float shortLine = 1.02f;
// Pieces shorter than this (the last one may be) have no direction to speak of; they are read.
constexpr float tinyPiece = 0.05f;
// Pieces grouped under one circle, so that a far stretch is passed over in one test.
constexpr std::size_t piecesPerBlock = 8;
// Allowance for rounding in the bounds, in units and as a share of the distance.
constexpr float roundingUnits = 0.01f;
constexpr float roundingShare = 1e-5f;

constexpr float infinity = std::numeric_limits<float>::infinity();

float flatSquared(Vector3 from, Vector3 to) {
    const Vector3 between = to - from;
    return Vector3{between.x, 0, between.z}.lengthSquared();
}

bool isFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool unscaled(const Transform& transform) {
    for (const Transform* at = &transform; at != nullptr; at = at->parent()) {
        if (at->localScale() != Vector3::one()) {
            return false;
        }
    }
    return true;
}

float distanceAcross(float fromX, float fromZ, float toX, float toZ) {
    return std::sqrt((toX - fromX) * (toX - fromX) + (toZ - fromZ) * (toZ - fromZ));
}

// Distance across the water from a point to the line between two points.
float distanceToLine(float pointX, float pointZ, float startX, float startZ, float endX,
                     float endZ) {
    const float lineX = endX - startX;
    const float lineZ = endZ - startZ;
    const float toX = pointX - startX;
    const float toZ = pointZ - startZ;
    const float lengthSquared = lineX * lineX + lineZ * lineZ;
    float share = lengthSquared > 0 ? (toX * lineX + toZ * lineZ) / lengthSquared : 0.0f;
    share = std::clamp(share, 0.0f, 1.0f);
    const float offX = toX - lineX * share;
    const float offZ = toZ - lineZ * share;
    return std::sqrt(offX * offX + offZ * offZ);
}

// How near to `point` across the water any course point of a piece (or block) can be, a little
// less to allow for rounding (at most 0 says nothing).
float leastDistance(float lineDistance, float reach) {
    return lineDistance * (1 - roundingShare) - reach - roundingUnits;
}

// Whether a bound rules out anything nearer than the best distance found (squared).
bool farther(float leastDistance, float bestSquared) {
    return leastDistance > 0 && leastDistance * leastDistance > bestSquared;
}

}  // namespace

CourseRow::CourseRow(float from, float to, float step) {
    recount(from, to, step);
}

void CourseRow::recount(float from, float to, float step) {
    step_ = step;
    known_.clear();
    distances_.clear();
    distances_.push_back(from);
    // An end that is no number (a rider flung off to infinity) gives no row to count along:
    // counting would never end.
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return;
    }
    if (to > from) {
        distances_.reserve(static_cast<std::size_t>((to - from) / step) + 2);
    }
    for (float along = from + step; along <= to; along += step) {
        distances_.push_back(along);
    }
}

CourseMap::CourseMap(const PathCurve& curve)
    // The handle only tells whether this is still the same curve; nothing is changed through it.
    : curve_(const_cast<PathCurve*>(&curve)),
      curveAddress_(&curve),
      controlPoints_(curve.controlPoints()),
      closed_(curve.closed()),
      worldChanges_(curve.transform().worldChangeCount()),
      length_(curve.length()),
      walk_(curve) {
    // A closed course wraps its distances, and a scaled one no longer measures its own length:
    // neither is bounded here.
    bounded_ = !closed_ && length_ > 0 && std::isfinite(length_) && unscaled(curve.transform());
    if (!bounded_) {
        return;
    }
    const auto pieceCount = static_cast<std::size_t>(std::ceil(length_ / pieceLength));
    std::vector<Vector3> corners;
    corners.reserve(pieceCount + 1);
    PathCurve::Walk walk(curve);
    for (std::size_t index = 0; index < pieceCount; ++index) {
        corners.push_back(walk.pointAtDistance(static_cast<float>(index) * pieceLength));
    }
    corners.push_back(walk.pointAtDistance(length_));

    const float reachPerLength = std::sqrt(arcStretch * arcStretch - 1) / 2;
    std::vector<Vector3> directions(pieceCount);
    pieces_.resize(pieceCount);
    for (std::size_t index = 0; index < pieceCount; ++index) {
        const Vector3 start = corners[index];
        const Vector3 end = corners[index + 1];
        const float line = (end - start).length();
        const float span = std::min(static_cast<float>(index + 1) * pieceLength, length_) -
                           static_cast<float>(index) * pieceLength;
        const bool readable = line >= tinyPiece && line * shortLine >= span;
        const float reach = readable ? line * reachPerLength : infinity;
        pieces_[index] = {start.x,
                          start.z,
                          end.x,
                          end.z,
                          reach,
                          (start.x + end.x) / 2,
                          (start.z + end.z) / 2,
                          line / 2 + reach};
        directions[index] = readable ? (end - start) * (1 / line) : Vector3::zero();
    }
    for (std::size_t index = 0; index + 1 < pieceCount; ++index) {
        if (Vector3::dot(directions[index], directions[index + 1]) < sharpTurnCosine) {
            for (Piece* sharp : {&pieces_[index], &pieces_[index + 1]}) {
                sharp->reach = infinity;
                sharp->radius = infinity;
            }
        }
    }

    for (std::size_t first = 0; first < pieceCount; first += piecesPerBlock) {
        const std::size_t last = std::min(first + piecesPerBlock, pieceCount) - 1;
        Block block{(pieces_[first].startX + pieces_[last].endX) / 2,
                    (pieces_[first].startZ + pieces_[last].endZ) / 2, 0};
        for (std::size_t index = first; index <= last; ++index) {
            const Piece& piece = pieces_[index];
            const float toStart =
                distanceAcross(piece.startX, piece.startZ, block.centreX, block.centreZ);
            const float toEnd =
                distanceAcross(piece.endX, piece.endZ, block.centreX, block.centreZ);
            block.radius = std::max(block.radius, std::max(toStart, toEnd) + piece.reach);
        }
        blocks_.push_back(block);
    }
}

bool CourseMap::describes(const PathCurve& curve) const {
    // The points are compared bit for bit, as one block: a look at the road asks every few
    // frames. Bits that differ where the numbers are equal (a zero's sign) only build the map
    // again; its answers are the curve's own either way.
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "points are compared as plain floats");
    const std::vector<Vector3>& points = curve.controlPoints();
    return curve_.get() == &curve && curveAddress_ == &curve && curve.closed() == closed_ &&
           curve.transform().worldChangeCount() == worldChanges_ &&
           points.size() == controlPoints_.size() &&
           (points.empty() || std::memcmp(points.data(), controlPoints_.data(),
                                          points.size() * sizeof(Vector3)) == 0);
}

Vector3 CourseMap::pointOf(CourseRow& row, std::size_t index) const {
    for (const CourseRow::Known& known : row.known_) {
        if (known.index == index) {
            return known.point;
        }
    }
    const Vector3 point = walk_.pointAtDistance(row.distances_[index]);
    row.known_.push_back({index, point});
    return point;
}

CourseMap::Place CourseMap::nearestByReadingAll(const CourseRow& row, Vector3 point) const {
    std::optional<Place> nearest;
    float nearestSquared = std::numeric_limits<float>::max();
    PathCurve::Walk walk(*curveAddress_);
    for (float distance : row.distances_) {
        const Vector3 course = walk.pointAtDistance(distance);
        const float squared = flatSquared(course, point);
        if (squared < nearestSquared) {
            nearestSquared = squared;
            nearest = Place{distance, course};
        }
    }
    if (!nearest) {
        const float first = row.distances_.front();
        nearest = Place{first, curveAddress_->pointAtDistance(first)};
    }
    return *nearest;
}

std::int32_t CourseMap::pieceOf(float distance) const {
    // The curve clamps distances to its length, so the ends' points belong to the end pieces.
    const auto last = static_cast<std::int32_t>(pieces_.size()) - 1;
    if (!(distance > 0)) {
        return 0;
    }
    if (distance >= length_) {
        return last;
    }
    return std::min(static_cast<std::int32_t>(distance / pieceLength), last);
}

std::size_t CourseMap::runStart(const CourseRow& row, std::int32_t piece) const {
    // A guess from the even spacing, then on to the exact place (rounding makes the spacing
    // drift, and the ends' pieces hold every distance clamped to them).
    const std::vector<float>& distances = row.distances_;
    const float guess = (static_cast<float>(piece) * pieceLength - distances.front()) / row.step_;
    std::size_t index = 0;
    if (guess > 0) {
        index = guess < static_cast<float>(distances.size())
                    ? static_cast<std::size_t>(std::ceil(guess))
                    : distances.size();
    }
    while (index > 0 && pieceOf(distances[index - 1]) >= piece) {
        --index;
    }
    while (index < distances.size() && pieceOf(distances[index]) < piece) {
        ++index;
    }
    return index;
}

CourseMap::Place CourseMap::nearest(CourseRow& row, Vector3 point) const {
    // A distance that is no number has its point at the start of the course, not in a piece.
    if (!bounded_ || !trusted_ || !isFinite(point) || !std::isfinite(row.distances_.front()) ||
        !std::isfinite(row.distances_.back())) {
        return nearestByReadingAll(row, point);
    }
    // The row's distances in each piece form one run, as both grow along the course.
    const std::int32_t firstPiece = pieceOf(row.distances_.front());
    const std::int32_t lastPiece = pieceOf(row.distances_.back());

    std::size_t nearest = row.size();
    float nearestSquared = std::numeric_limits<float>::max();
    bool strayed = false;
    auto readPiece = [&](std::int32_t piece) {
        const Piece& bounds = pieces_[static_cast<std::size_t>(piece)];
        // The run goes on while the distances stay in the piece.
        for (std::size_t index = piece == firstPiece ? 0 : runStart(row, piece);
             index < row.size() && pieceOf(row.distances_[index]) == piece; ++index) {
            const Vector3 course = pointOf(row, index);
            const float squared = flatSquared(course, point);
            // The first of equals, as reading the row in order finds it.
            if (squared < nearestSquared || (squared == nearestSquared && index < nearest)) {
                nearestSquared = squared;
                nearest = index;
            }
            if (distanceToLine(course.x, course.z, bounds.startX, bounds.startZ, bounds.endX,
                               bounds.endZ) > bounds.reach + roundingUnits) {
                strayed = true;
            }
            // The curve clamps distances beyond its ends to them, so every later distance there
            // has this very point: an equal that comes later, which never wins. A row that
            // starts well before the course (a level's first stretch) has dozens of them.
            if (!(row.distances_[index] > 0)) {
                while (index + 1 < row.size() && !(row.distances_[index + 1] > 0)) {
                    ++index;
                }
            } else if (row.distances_[index] >= length_) {
                break;
            }
        }
    };

    using Candidate = CourseRow::Candidate;
    // The candidate that may come nearest (`first`, the first of equals, found as the candidates
    // are laid out) is read first, so that its points rule out the most of the rest, which are
    // then read in order where they may still come nearer.
    auto readNearestFirst = [&](const Candidate* begin, const Candidate* end,
                                const Candidate* first, auto read) {
        if (!farther(first->leastDistance, nearestSquared)) {
            read(first->index);
        }
        for (const Candidate* at = begin; at != end; ++at) {
            if (at != first && !farther(at->leastDistance, nearestSquared)) {
                read(at->index);
            }
        }
    };
    std::array<Candidate, piecesPerBlock> pieces{};
    auto readBlock = [&](std::int32_t block) {
        const auto blockStart = static_cast<std::int32_t>(block * piecesPerBlock);
        const std::int32_t from = std::max(firstPiece, blockStart);
        const std::int32_t to =
            std::min(lastPiece, blockStart + static_cast<std::int32_t>(piecesPerBlock) - 1);
        std::size_t count = 0;
        std::size_t first = 0;
        for (std::int32_t piece = from; piece <= to; ++piece) {
            const Piece& bounds = pieces_[static_cast<std::size_t>(piece)];
            const float middle = distanceAcross(point.x, point.z, bounds.middleX, bounds.middleZ);
            pieces[count] = {leastDistance(middle, bounds.radius), piece};
            if (pieces[count].leastDistance < pieces[first].leastDistance) {
                first = count;
            }
            ++count;
        }
        // What the circle does not rule out, the line may.
        auto readNearLine = [&](std::int32_t piece) {
            const Piece& bounds = pieces_[static_cast<std::size_t>(piece)];
            const float line = distanceToLine(point.x, point.z, bounds.startX, bounds.startZ,
                                              bounds.endX, bounds.endZ);
            if (!farther(leastDistance(line, bounds.reach), nearestSquared)) {
                readPiece(piece);
            }
        };
        readNearestFirst(pieces.data(), pieces.data() + count, pieces.data() + first, readNearLine);
    };
    std::vector<Candidate>& blocks = row.blocks_;
    const auto firstBlock = static_cast<std::int32_t>(firstPiece / piecesPerBlock);
    const auto lastBlock = static_cast<std::int32_t>(lastPiece / piecesPerBlock);
    blocks.resize(static_cast<std::size_t>(lastBlock - firstBlock + 1));
    std::size_t first = 0;
    for (std::size_t at = 0; at < blocks.size(); ++at) {
        const auto block = static_cast<std::int32_t>(firstBlock + static_cast<std::int32_t>(at));
        const Block& bounds = blocks_[static_cast<std::size_t>(block)];
        const float centre = distanceAcross(point.x, point.z, bounds.centreX, bounds.centreZ);
        blocks[at] = {leastDistance(centre, bounds.radius), block};
        if (blocks[at].leastDistance < blocks[first].leastDistance) {
            first = at;
        }
    }
    readNearestFirst(blocks.data(), blocks.data() + blocks.size(), blocks.data() + first,
                     readBlock);
    if (strayed) {
        // The course bends more sharply than the map allows for: what it passed over may be
        // nearer, so this look and every later one read in full.
        trusted_ = false;
        return nearestByReadingAll(row, point);
    }
    if (nearest == row.size() || !(nearestSquared < std::numeric_limits<float>::max())) {
        return nearestByReadingAll(row, point);
    }
    return {row.distances_[nearest], pointOf(row, nearest)};
}

}  // namespace wakeline
