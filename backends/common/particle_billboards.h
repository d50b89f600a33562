#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "backends/common/render_device.h"
#include "engine/particles/particle_system.h"

namespace wakeline::backend {

// Each particle as a square of its size (world units across) in its colour, turned to face the
// camera: spread along the camera's right and up directions (unit vectors, world space) around
// the particle's world position. uv runs 0..1 across the square for the round spot the shader
// draws. Appends to the vectors (indices offset by the vertices already there).
void buildBillboards(std::span<const Particle> particles, const Matrix4x4& simulationToWorld,
                     Vector3 cameraRight, Vector3 cameraUp, std::vector<Vertex>& vertices,
                     std::vector<std::uint32_t>& indices);

}  // namespace wakeline::backend
