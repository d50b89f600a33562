#include "platform/path_curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

// Distance used to read the direction of travel from two nearby points.
constexpr float directionStep = 0.05f;
// Table entries a walk looks through one by one before it searches the rest.
constexpr std::ptrdiff_t walkingEntries = 4;

float knotInterval(Vector3 from, Vector3 to) {
    return std::sqrt(Vector3::distance(from, to));
}

Vector3 blend(Vector3 a, float ta, Vector3 b, float tb, float t) {
    return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

void PathCurve::reflect(TypeBuilder<PathCurve>& type) {
    type.field("controlPoints", &PathCurve::controlPoints_).field("closed", &PathCurve::closed_);
}

void PathCurve::setControlPoints(std::vector<Vector3> points) {
    controlPoints_ = std::move(points);
    built_ = false;
}

void PathCurve::setControlPoint(std::size_t index, Vector3 point) {
    assert(index < controlPoints_.size());
    controlPoints_[index] = point;
    built_ = false;
}

void PathCurve::setClosed(bool closed) {
    closed_ = closed;
    built_ = false;
}

Vector3 PathCurve::Segment::pointAt(float parameter) const {
    // Barry and Goldman's pyramid for a centripetal Catmull-Rom segment between p1 and p2.
    const float t = t1 + (t2 - t1) * parameter;
    const Vector3 a1 = blend(p0, t0, p1, t1, t);
    const Vector3 a2 = blend(p1, t1, p2, t2, t);
    const Vector3 a3 = blend(p2, t2, p3, t3, t);
    const Vector3 b1 = blend(a1, t0, a2, t2, t);
    const Vector3 b2 = blend(a2, t1, a3, t3, t);
    return blend(b1, t1, b2, t2, t);
}

void PathCurve::buildIfNeeded() const {
    if (built_) {
        return;
    }
    built_ = true;
    segments_.clear();
    samples_.clear();
    headingPlace_ = 0;
    headingKept_ = false;

    // Repeated points would give zero knot intervals; the curve passes them once.
    std::vector<Vector3> points;
    for (Vector3 point : controlPoints_) {
        if (points.empty() || points.back() != point) {
            points.push_back(point);
        }
    }
    if (closed_ && points.size() > 2 && points.back() == points.front()) {
        points.pop_back();
    }
    const int count = static_cast<int>(points.size());
    if (count < 2) {
        return;
    }
    auto pointAt = [&](int index) {
        if (closed_) {
            return points[static_cast<std::size_t>(((index % count) + count) % count)];
        }
        if (index < 0) {
            return points[0] * 2.0f - points[1];
        }
        if (index >= count) {
            return points[static_cast<std::size_t>(count - 1)] * 2.0f -
                   points[static_cast<std::size_t>(count - 2)];
        }
        return points[static_cast<std::size_t>(index)];
    };
    const int segmentCount = closed_ ? count : count - 1;
    for (int index = 0; index < segmentCount; ++index) {
        Segment segment{
            pointAt(index - 1), pointAt(index), pointAt(index + 1), pointAt(index + 2), 0, 0, 0, 0};
        segment.t1 = segment.t0 + knotInterval(segment.p0, segment.p1);
        segment.t2 = segment.t1 + knotInterval(segment.p1, segment.p2);
        segment.t3 = segment.t2 + knotInterval(segment.p2, segment.p3);
        segments_.push_back(segment);
    }

    float distance = 0;
    Vector3 previous = segments_.front().p1;
    samples_.push_back({0, 0, 0});
    for (int index = 0; index < segmentCount; ++index) {
        for (int step = 1; step <= samplesPerSegment; ++step) {
            const float parameter = static_cast<float>(step) / samplesPerSegment;
            const Vector3 point = segments_[static_cast<std::size_t>(index)].pointAt(parameter);
            distance += Vector3::distance(previous, point);
            previous = point;
            samples_.push_back({distance, index, parameter});
        }
    }
}

float PathCurve::length() const {
    buildIfNeeded();
    return samples_.empty() ? 0.0f : samples_.back().distance;
}

float PathCurve::wrapOrClamp(float distance) const {
    const float total = length();
    if (total <= 0 || !std::isfinite(distance)) {
        return 0;
    }
    return closed_ ? math::repeat(distance, total) : math::clamp(distance, 0.0f, total);
}

PathCurve::Sample PathCurve::locate(float distance, std::size_t& place) const {
    auto shortOf = [](const Sample& sample, float d) { return sample.distance < d; };
    auto after = samples_.begin();
    if (place > 0 && place <= samples_.size() && samples_[place - 1].distance < distance) {
        // Every entry before the place lies short of this distance too (the table grows): look
        // on from there, a few entries first, as a walk moves on by little.
        auto from = samples_.begin() + static_cast<std::ptrdiff_t>(place);
        auto near = from + std::min<std::ptrdiff_t>(walkingEntries, samples_.end() - from);
        after = std::find_if_not(from, near,
                                 [&](const Sample& sample) { return shortOf(sample, distance); });
        if (after == near) {
            after = std::lower_bound(near, samples_.end(), distance, shortOf);
        }
    } else {
        after = std::lower_bound(samples_.begin(), samples_.end(), distance, shortOf);
    }
    place = static_cast<std::size_t>(after - samples_.begin());
    if (after == samples_.begin()) {
        return samples_.front();
    }
    if (after == samples_.end()) {
        return samples_.back();
    }
    const Sample& before = *(after - 1);
    const float span = after->distance - before.distance;
    const float fraction = span > 0 ? (distance - before.distance) / span : 0.0f;
    // A sample that starts a segment has parameter 1 of the segment before it.
    const float startParameter = before.segment == after->segment ? before.parameter : 0.0f;
    return {distance, after->segment,
            math::lerpUnclamped(startParameter, after->parameter, fraction)};
}

Vector3 PathCurve::localPoint(float distance, std::size_t& place) const {
    buildIfNeeded();
    if (segments_.empty()) {
        return controlPoints_.empty() ? Vector3::zero() : controlPoints_.front();
    }
    const Sample at = locate(wrapOrClamp(distance), place);
    return segments_[static_cast<std::size_t>(at.segment)].pointAt(at.parameter);
}

Vector3 PathCurve::pointAtDistance(float distance) const {
    std::size_t place = 0;
    return transform().transformPoint(localPoint(distance, place));
}

Vector3 PathCurve::Walk::pointAtDistance(float distance) {
    return curve_.transform().transformPoint(curve_.localPoint(distance, place_));
}

Vector3 PathCurve::directionAtDistance(float distance) const {
    std::size_t place = 0;
    return direction(distance, place, nullptr);
}

PathCurve::Heading PathCurve::headingAtDistance(float distance) const {
    buildIfNeeded();
    const Transform& placement = transform();
    // Bit for bit, so a distance of -0 is not taken for 0 (memcmp: the WebAssembly build's
    // library has no std::bit_cast).
    if (headingKept_ && std::memcmp(&distance, &headingDistance_, sizeof distance) == 0 &&
        placement.worldChangeCount() == headingPlacement_) {
        return heading_;
    }
    Vector3 local;
    heading_.direction = direction(distance, headingPlace_, &local);
    heading_.point = placement.transformPoint(local);
    // Read after the answer: reading the world values brings them up to date, so any later move
    // of the curve counts.
    headingPlacement_ = placement.worldChangeCount();
    headingDistance_ = distance;
    headingKept_ = true;
    return heading_;
}

Vector3 PathCurve::direction(float distance, std::size_t& place, Vector3* atDistance) const {
    const float total = length();
    if (total <= 0) {
        if (atDistance) {
            *atDistance = localPoint(distance, place);
        }
        return transform().forward();
    }
    float from = distance - directionStep;
    float to = distance + directionStep;
    if (!closed_) {
        // At the ends look inwards, so the direction stays the curve's own.
        from = math::clamp(from, 0.0f, total - 2 * std::min(directionStep, total / 2));
        to = from + 2 * std::min(directionStep, total / 2);
    }
    // In the order of distance, so each read looks on from the last one's place in the table.
    // The caller keeps the first read's place: the next distance asked for is mostly a little
    // further on than this one's start.
    std::size_t walk = place;
    const Vector3 start = localPoint(from, walk);
    place = walk;
    if (atDistance) {
        *atDistance = localPoint(distance, walk);
    }
    const Vector3 delta = localPoint(to, walk) - start;
    if (delta.lengthSquared() <= 0) {
        return transform().forward();
    }
    return transform().transformDirection(delta.normalized());
}

}  // namespace wakeline
