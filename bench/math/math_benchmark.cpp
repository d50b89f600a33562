/*
 * Times four operations of the math library: turning a vector by a quaternion, composing two
 * quaternions, multiplying two matrices and inverting one. Each benchmark fills its inputs from a
 * generator with its own fixed seed, then hands runBatches a lambda that computes one result from
 * an index. Inputs are built before the timed loop, so only the arithmetic and the store into the
 * results are measured.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"

namespace wakeline {
namespace {

// A batch the size of a busy scene's transforms, so the loop measures the arithmetic, not the call.
constexpr int batchSize = 1024;

// Runs operation(i) for every i of a batch per iteration, storing into results so that nothing is
// optimised away.
template <typename Result, typename Operation>
void runBatches(benchmark::State& state, std::vector<Result>& results, Operation operation) {
    for (auto _ : state) {
        for (int i = 0; i < batchSize; ++i) {
            results[i] = operation(i);
        }
        // The pointer escapes here and the clobber then counts as a possible read of that memory,
        // so the compiler must really carry out the batch's stores.
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    // Counts single operations, not batches: 10 iterations report 10,240 items.
    state.SetItemsProcessed(state.iterations() * batchSize);
}

std::vector<Quaternion> randomRotations(Random& random) {
    std::vector<Quaternion> rotations(batchSize);
    for (Quaternion& rotation : rotations) {
        rotation = random.rotationUniform();
    }
    return rotations;
}

void quaternionRotateVector(benchmark::State& state) {
    Random random(1);
    std::vector<Quaternion> rotations = randomRotations(random);
    std::vector<Vector3> vectors(batchSize);
    for (Vector3& vector : vectors) {
        vector = random.insideUnitSphere();
    }
    std::vector<Vector3> results(batchSize);
    runBatches(state, results, [&](int i) { return rotations[i] * vectors[i]; });
}
BENCHMARK(quaternionRotateVector);

void quaternionCompose(benchmark::State& state) {
    Random random(2);
    std::vector<Quaternion> rotations = randomRotations(random);
    std::vector<Quaternion> results(batchSize);
    // The neighbour index wraps at the end, so element 1023 pairs with element 0 and stays inside
    // the vector.
    runBatches(state, results,
               [&](int i) { return rotations[i] * rotations[(i + 1) % batchSize]; });
}
BENCHMARK(quaternionCompose);

std::vector<Matrix4x4> randomPlacements(Random& random) {
    std::vector<Matrix4x4> matrices(batchSize);
    for (Matrix4x4& matrix : matrices) {
        // Scales stay between 0.5 and 2, away from zero, so that matrixInverse gets matrices that
        // have an inverse.
        matrix = Matrix4x4::trs(
            random.insideUnitSphere() * 100, random.rotationUniform(),
            Vector3{random.range(0.5f, 2.0f), random.range(0.5f, 2.0f), random.range(0.5f, 2.0f)});
    }
    return matrices;
}

void matrixMultiply(benchmark::State& state) {
    Random random(3);
    std::vector<Matrix4x4> matrices = randomPlacements(random);
    std::vector<Matrix4x4> results(batchSize);
    runBatches(state, results, [&](int i) { return matrices[i] * matrices[(i + 1) % batchSize]; });
}
BENCHMARK(matrixMultiply);

void matrixInverse(benchmark::State& state) {
    Random random(4);
    std::vector<Matrix4x4> matrices = randomPlacements(random);
    std::vector<Matrix4x4> results(batchSize);
    runBatches(state, results, [&](int i) { return matrices[i].inverse(); });
}
BENCHMARK(matrixInverse);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
