#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace wakeline {

struct EngineContext;
class ProgressStore;

struct RunTotals {
    long frames = 0;
    double gameSeconds = 0;
    double realSeconds = 0;
    std::uint64_t seed = 1;
};

// The runner's JSON report: the run's totals, the scenes loaded in order, every saved key and
// value, the analytics events, each engine system's section, and for the active scene every
// object (path, active flag, its text if it shows one) with its components' reflected scalar
// fields (references as the target's path, or null) and their reported state.
//
// Everything but "realSeconds" depends only on the seed, the content and the input, so two
// runs with the same seed and script give the same report apart from that one value.
nlohmann::json buildRunReport(const EngineContext& context, const ProgressStore* store,
                              const RunTotals& totals);

}  // namespace wakeline
