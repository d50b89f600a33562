#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/content/engine_context.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"
#include "platform/ad_network.h"
#include "platform/ad_network_module.h"

namespace wakeline {
namespace {

constexpr float frameSeconds = 1.0f / 30;

// The local ad network over an empty scene, with loads answered at once.
struct LocalAds {
    EngineContext engine{std::filesystem::temp_directory_path()};

    LocalAds() {
        registerInputModule(engine);
        registerUiModule(engine);
        registerAdNetworkModule(engine);
        engine.runtime.scenes().loadEmpty("Bench");
        AdNetworkSettings settings;
        settings.loadDelaySeconds = 0;
        settings.rewardedSeconds = 1e9;
        network().setSettings(settings);
    }
    AdNetwork& network() { return *engine.runtime.service<AdNetwork>(); }
};

// A frame of the game with the ads it usually has: a banner on the screen and a rewarded ad
// loaded, waiting (range 0), or a rewarded ad on the screen counting down (range 1).
void BM_FrameWithAds(benchmark::State& state) {
    LocalAds ads;
    auto banner = ads.network().createBannerView("banner", AdSize::banner(), AdPosition::bottom);
    banner->loadAd({});
    auto rewarded = ads.network().createRewardedAd("rewarded");
    rewarded->loadAd({});
    ads.engine.runtime.runFrame(frameSeconds);
    if (state.range(0) == 1) {
        rewarded->show();
    }
    for (auto _ : state) {
        ads.engine.runtime.runFrame(frameSeconds);
    }
}
BENCHMARK(BM_FrameWithAds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Putting a full-screen ad up and taking it down again: its panel is built from widgets at run
// time and removed at the end of the frame it closes in.
void BM_ShowAndCloseRewarded(benchmark::State& state) {
    LocalAds ads;
    for (auto _ : state) {
        auto rewarded = ads.network().createRewardedAd("rewarded");
        rewarded->loadAd({});
        ads.engine.runtime.runFrame(frameSeconds);
        rewarded->show();
        ads.network().closeShowingAd();
        ads.engine.runtime.runFrame(frameSeconds);
    }
}
BENCHMARK(BM_ShowAndCloseRewarded)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
