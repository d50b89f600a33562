/*
 * Keeps a line's points, which are either written directly or owed by a pending source that is run
 * on the first read. Single-point edits and count changes settle that source first, so they land
 * on its points, while setPositions replaces everything and drops the source unread.
 * worldPositions turns the settled points into world coordinates, and reportState takes the line's
 * ends from it.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"

namespace wakeline {

void LineRenderer::settle() const {
    if (pending_) {
        // Let go first (a moved-from pointer is empty): a source that reads this renderer must
        // not recurse.
        const std::shared_ptr<const LinePositionSource> source = std::move(pending_);
        // The source is handed the old positions and must replace them. The local pointer lets go
        // of it on return, so a source with no other owner dies here.
        source->fillPositions(positions_);
    }
}

const std::vector<Vector3>& LineRenderer::positions() const {
    settle();
    return positions_;
}

void LineRenderer::setPositionsFrom(std::shared_ptr<const LinePositionSource> source) {
    // An earlier source that was never read is dropped without running. A null source leaves the
    // current positions standing.
    pending_ = std::move(source);
}

void LineRenderer::setPositionCount(int count) {
    settle();
    // Points below the new count survive: going from 5 to 3 drops the last two, and going back to
    // 5 appends two zeros.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3::zero());
}

void LineRenderer::setPosition(int index, Vector3 position) {
    // positionCount() also settles a pending source, so the write below goes to current points and
    // is not overwritten by a later read.
    if (index >= 0 && index < positionCount()) {
        positions_[static_cast<std::size_t>(index)] = position;
    }
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return Vector3::zero();
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(std::span<const Vector3> points) {
    // Without this a source still pending would replace the new points on the next read.
    pending_.reset();
    positions_.assign(points.begin(), points.end());
}

std::vector<Vector3> LineRenderer::worldPositions() const {
    settle();
    if (useWorldSpace) {
        return positions_;
    }
    // One matrix for the whole line rather than a walk up the hierarchy per point.
    const Matrix4x4 toWorld = transform().localToWorldMatrix();
    std::vector<Vector3> world;
    world.reserve(positions_.size());
    for (const Vector3& local : positions_) {
        world.push_back(toWorld.multiplyPoint3x4(local));
    }
    return world;
}

void LineRenderer::reportState(nlohmann::json& out) const {
    Renderer::reportState(out);
    out["positionCount"] = positionCount();
    // front() and back() on an empty vector are undefined, so an empty line reports its count
    // alone.
    if (!positions().empty()) {
        const std::vector<Vector3> world = worldPositions();
        const auto toJson = [](Vector3 v) { return nlohmann::json{v.x, v.y, v.z}; };
        out["firstWorldPosition"] = toJson(world.front());
        out["lastWorldPosition"] = toJson(world.back());
    }
}

void LineRenderer::reflect(TypeBuilder<LineRenderer>& type) {
    type.base<Renderer>()
        .field("positions", &LineRenderer::positions_)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor);
}

}  // namespace wakeline
