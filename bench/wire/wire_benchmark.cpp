#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitive_mesh.h"
#include "game/wire/catenary.h"
#include "game/wire/catenary_curve.h"
#include "game/wire/line.h"
#include "game/wire/wire_mesh.h"
#include "tests/game/wire/wire_engine.h"

namespace wakeline {
namespace {

// A tow line 20 units long at the default spacing: 201 points, 199 of them sagged, each costing
// one catenary evaluation; the two ends cost one more between them.
constexpr float lineLength = 20;
constexpr int coshEvaluations = 200;

// The floor for one redraw: the single-precision cosh evaluations alone, over the arguments a
// 20-unit line at the default catenary uses (x / a from -1 to 1).
void rawCosh200(benchmark::State& state) {
    std::vector<float> arguments(coshEvaluations);
    for (int i = 0; i < coshEvaluations; ++i) {
        arguments[i] = -1.0f + 2.0f * static_cast<float>(i) / coshEvaluations;
    }
    std::vector<float> results(coshEvaluations);
    for (auto _ : state) {
        for (int i = 0; i < coshEvaluations; ++i) {
            results[i] = CosH(arguments[i]);
        }
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(rawCosh200);

// An engine with the modules a wire needs and one empty scene.
struct WireScene {
    EngineContext engine{std::filesystem::temp_directory_path()};
    Scene& scene = testing::prepareWireScene(engine, "Bench");

    Transform& anchor(Vector3 position) {
        Transform& result = scene.createObject("Anchor").transform();
        result.setPosition(position);
        return result;
    }
};

// One tow-line redraw as the before-render notification makes it, with the positions read
// after it (Arg 1: a drawn frame: sampling and the points in the renderer) or not (Arg 0: a
// headless frame: only the ends taken).
void lineRedraw20Units(benchmark::State& state) {
    const bool read = state.range(0) != 0;
    WireScene world;
    GameObject& object = world.scene.createObject("TowLine");
    LineRenderer& renderer = object.addComponent<LineRenderer>();
    Line& line = object.addComponent<Line>();
    line.p1 = &world.anchor({0, 2, 0});
    line.p2 = &world.anchor({0, 2, lineLength});
    world.engine.runtime.runFrame(1.0f / 30.0f);  // start: the line finds its renderer
    for (auto _ : state) {
        line.UpdateRoute();
        if (read) {
            benchmark::DoNotOptimize(renderer.positions().data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(renderer.positionCount());
}
BENCHMARK(lineRedraw20Units)->ArgName("read")->Arg(1)->Arg(0);

// A whole wire build of 100 cube segments: temporary shape, mesh arrays, move, hand-off to the
// filter and the collider (which copies the triangles), upload and release.
void buildCubeWire100Segments(benchmark::State& state) {
    WireScene world;
    GameObject& object = world.scene.createObject("Wire");
    MeshFilter& filter = object.addComponent<MeshFilter>();
    object.addComponent<MeshCollider>();
    Catenary& wire = object.addComponent<Catenary>();
    wire.p1 = &world.anchor({0, 5, 0});
    wire.p2 = &world.anchor({10, 5, 0});  // 101 points at the default spacing
    for (auto _ : state) {
        wire.Regenerate();
        benchmark::DoNotOptimize(filter.sharedMesh.get());
    }
    state.counters["vertices"] = filter.sharedMesh ? filter.sharedMesh->vertexCount() : 0;
}
BENCHMARK(buildCubeWire100Segments);

// The mesh arrays alone for the same wire, without the scene work around them.
void wireMeshArrays100CubeSegments(benchmark::State& state) {
    std::vector<Vector3> points;
    sampleCatenary({0, 5, 0}, {10, 5, 0}, 0.1f, 10, points);
    const auto cube = primitiveMesh(PrimitiveType::cube);
    for (auto _ : state) {
        auto mesh = buildWireMesh(points, *cube, 1, 0.02f, Matrix4x4::identity());
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["segments"] = static_cast<double>(points.size() - 1);
}
BENCHMARK(wireMeshArrays100CubeSegments);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
