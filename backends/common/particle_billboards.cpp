/*
 * Turns particles into camera-facing quads, four vertices and six indices each, appended to the
 * caller's lists so several systems can share one geometry.
 */
#include "backends/common/particle_billboards.h"

namespace wakeline::backend {

void buildBillboards(std::span<const Particle> particles, const Matrix4x4& simulationToWorld,
                     Vector3 cameraRight, Vector3 cameraUp, std::vector<Vertex>& vertices,
                     std::vector<std::uint32_t>& indices) {
    for (const Particle& particle : particles) {
        const Vector3 centre = simulationToWorld.multiplyPoint3x4(particle.position);
        // Half the size goes to either side of the centre, so the square is particle.size across.
        const Vector3 right = cameraRight * (particle.size * 0.5f);
        const Vector3 up = cameraUp * (particle.size * 0.5f);
        const Vector3 facing = Vector3::cross(cameraRight, cameraUp);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({centre - right - up, facing, {0, 0}, particle.color});
        vertices.push_back({centre + right - up, facing, {1, 0}, particle.color});
        vertices.push_back({centre + right + up, facing, {1, 1}, particle.color});
        vertices.push_back({centre - right + up, facing, {0, 1}, particle.color});
        // Two triangles share the diagonal from first to first + 2; with four vertices already
        // present they are 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

}  // namespace wakeline::backend
