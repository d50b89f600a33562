#include "engine/render/primitive_mesh.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace wakeline {

namespace {

// Segments around the y axis of the round shapes, and quarter-circle steps of their curves.
constexpr int aroundSegments = 24;
constexpr int quarterSteps = 6;

// One circle of a surface of revolution: its radius and height, the outward normal of the
// profile at that point in (radial, y) form, and its v texture coordinate.
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
    float v;
};

struct MeshArrays {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;

    int add(Vector3 position, Vector3 normal, Vector2 texture) {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texture);
        return static_cast<int>(vertices.size()) - 1;
    }
    void triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }

    std::shared_ptr<Mesh> build(std::string_view name) {
        auto mesh = std::make_shared<Mesh>(std::string(name));
        mesh->setVertices(std::move(vertices));
        mesh->setTriangles(std::move(triangles));
        mesh->setNormals(std::move(normals));
        mesh->setUv(std::move(uv));
        mesh->recalculateBounds();
        return mesh;
    }
};

// Revolves a strip of rings (bottom to top) around +y. The seam column is doubled so u runs 0..1;
// a ring of radius 0 (a pole or a cap centre) makes triangles instead of quads, so no triangle
// has zero area. Front faces wind clockwise seen from outside.
void revolve(MeshArrays& arrays, const std::vector<Ring>& strip) {
    const int first = static_cast<int>(arrays.vertices.size());
    const int columns = aroundSegments + 1;
    for (const Ring& ring : strip) {
        for (int column = 0; column < columns; ++column) {
            const float u = static_cast<float>(column) / aroundSegments;
            const float angle = u * 2 * std::numbers::pi_v<float>;
            // The seam column lands exactly on the first one.
            const float cosine = column == aroundSegments ? 1.0f : std::cos(angle);
            const float sine = column == aroundSegments ? 0.0f : std::sin(angle);
            arrays.add({ring.radius * cosine, ring.y, ring.radius * sine},
                       Vector3{ring.normalRadial * cosine, ring.normalY, ring.normalRadial * sine}
                           .normalized(),
                       {u, ring.v});
        }
    }
    for (std::size_t row = 0; row + 1 < strip.size(); ++row) {
        const bool lowerIsPoint = strip[row].radius == 0;
        const bool upperIsPoint = strip[row + 1].radius == 0;
        for (int column = 0; column < aroundSegments; ++column) {
            const int lower = first + static_cast<int>(row) * columns + column;
            const int upper = lower + columns;
            if (!lowerIsPoint) {
                arrays.triangle(lower, upper, lower + 1);
            }
            if (!upperIsPoint) {
                arrays.triangle(lower + 1, upper, upper + 1);
            }
        }
    }
}

// Rings of a half circle of radius 0.5 around (0, centreY), from angle `from` to `to` (radians,
// -pi/2 at the bottom pole), v mapped linearly from vFrom to vTo.
void addArc(std::vector<Ring>& strip, float centreY, float from, float to, int steps, float vFrom,
            float vTo) {
    for (int step = 0; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        const float angle = from + (to - from) * t;
        const bool pole = std::fabs(std::fabs(angle) - std::numbers::pi_v<float> / 2) < 1e-6f;
        const float cosine = pole ? 0.0f : std::cos(angle);
        const float sine = pole ? (angle > 0 ? 1.0f : -1.0f) : std::sin(angle);
        strip.push_back(
            {0.5f * cosine, centreY + 0.5f * sine, cosine, sine, vFrom + (vTo - vFrom) * t});
    }
}

std::shared_ptr<Mesh> makeSphere() {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    std::vector<Ring> strip;
    addArc(strip, 0, -halfPi, halfPi, 2 * quarterSteps, 0, 1);
    MeshArrays arrays;
    revolve(arrays, strip);
    return arrays.build(primitiveName(PrimitiveType::sphere));
}

std::shared_ptr<Mesh> makeCapsule() {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    // v: a quarter for each half sphere, half for the straight part.
    std::vector<Ring> strip;
    addArc(strip, -0.5f, -halfPi, 0, quarterSteps, 0, 0.25f);
    addArc(strip, 0.5f, 0, halfPi, quarterSteps, 0.75f, 1);
    MeshArrays arrays;
    revolve(arrays, strip);
    return arrays.build(primitiveName(PrimitiveType::capsule));
}

std::shared_ptr<Mesh> makeCylinder() {
    MeshArrays arrays;
    revolve(arrays, {{0, -1, 0, -1, 0}, {0.5f, -1, 0, -1, 1}});
    revolve(arrays, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}});
    revolve(arrays, {{0.5f, 1, 0, 1, 0}, {0, 1, 0, 1, 1}});
    return arrays.build(primitiveName(PrimitiveType::cylinder));
}

// One face of four vertices: centre c, half axes right and up as seen from outside the face.
void addFace(MeshArrays& arrays, Vector3 centre, Vector3 right, Vector3 up) {
    const Vector3 normal = Vector3::cross(up, right).normalized();
    const int bottomLeft = arrays.add(centre - right - up, normal, {0, 0});
    const int bottomRight = arrays.add(centre + right - up, normal, {1, 0});
    const int topLeft = arrays.add(centre - right + up, normal, {0, 1});
    const int topRight = arrays.add(centre + right + up, normal, {1, 1});
    arrays.triangle(bottomLeft, topLeft, topRight);
    arrays.triangle(bottomLeft, topRight, bottomRight);
}

std::shared_ptr<Mesh> makeCube() {
    MeshArrays arrays;
    const float h = 0.5f;
    addFace(arrays, {0, 0, -h}, {h, 0, 0}, {0, h, 0});   // front (-z)
    addFace(arrays, {0, 0, h}, {-h, 0, 0}, {0, h, 0});   // back (+z)
    addFace(arrays, {h, 0, 0}, {0, 0, h}, {0, h, 0});    // right (+x)
    addFace(arrays, {-h, 0, 0}, {0, 0, -h}, {0, h, 0});  // left (-x)
    addFace(arrays, {0, h, 0}, {h, 0, 0}, {0, 0, h});    // top (+y)
    addFace(arrays, {0, -h, 0}, {h, 0, 0}, {0, 0, -h});  // bottom (-y)
    return arrays.build(primitiveName(PrimitiveType::cube));
}

std::shared_ptr<Mesh> makePlane() {
    constexpr int cells = 10;
    MeshArrays arrays;
    for (int row = 0; row <= cells; ++row) {
        for (int column = 0; column <= cells; ++column) {
            const float u = static_cast<float>(column) / cells;
            const float v = static_cast<float>(row) / cells;
            arrays.add({u * 10 - 5, 0, v * 10 - 5}, Vector3::up(), {u, v});
        }
    }
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const int corner = row * (cells + 1) + column;
            const int above = corner + cells + 1;
            arrays.triangle(corner, above, above + 1);
            arrays.triangle(corner, above + 1, corner + 1);
        }
    }
    return arrays.build(primitiveName(PrimitiveType::plane));
}

std::shared_ptr<Mesh> makeQuad() {
    MeshArrays arrays;
    addFace(arrays, Vector3::zero(), {0.5f, 0, 0}, {0, 0.5f, 0});
    return arrays.build(primitiveName(PrimitiveType::quad));
}

}  // namespace

std::string_view primitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::sphere:
            return "Sphere";
        case PrimitiveType::capsule:
            return "Capsule";
        case PrimitiveType::cylinder:
            return "Cylinder";
        case PrimitiveType::cube:
            return "Cube";
        case PrimitiveType::plane:
            return "Plane";
        case PrimitiveType::quad:
            return "Quad";
    }
    return "Cube";
}

std::string primitiveMeshPath(PrimitiveType type) {
    std::string name(primitiveName(type));
    for (char& letter : name) {
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return "meshes/primitives/" + name;
}

std::shared_ptr<Mesh> primitiveMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::sphere:
            return makeSphere();
        case PrimitiveType::capsule:
            return makeCapsule();
        case PrimitiveType::cylinder:
            return makeCylinder();
        case PrimitiveType::cube:
            return makeCube();
        case PrimitiveType::plane:
            return makePlane();
        case PrimitiveType::quad:
            return makeQuad();
    }
    // Scenes store the type as a number; one out of range gets the cube.
    return makeCube();
}

}  // namespace wakeline
