#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"

namespace wakeline {
namespace {

constexpr int outputRate = 48000;

// Stands in for the sound device: before every frame it mixes one frame's worth of sound, as the
// device's thread would, and keeps the figures of everything it heard.
class Listener final : public FrameDriver {
  public:
    explicit Listener(AudioSystem& audio) : audio_(audio) { audio_.setRenderedByDevice(true); }
    void beforeFrame(Runtime& runtime) override {
        const int frames = outputRate / runtime.targetFrameRate();
        block_.resize(2 * static_cast<std::size_t>(frames));
        audio_.mixer().render(block_.data(), frames, outputRate);
        for (float sample : block_) {
            peak = std::max(peak, std::fabs(sample));
            atFullScale += std::fabs(sample) >= 1.0f ? 1 : 0;
        }
    }
    bool isFinished() const override { return true; }

    float peak = 0;
    long atFullScale = 0;

  private:
    AudioSystem& audio_;
    std::vector<float> block_;
};

// Nine autoplayed levels heard through the mixer: loud moments (the engine starting over its
// loops, music over the engine) never reach full scale, and every coin collected rings once.
TEST(MixedSound, AWholeAutoplayRunNeverReachesFullScaleAndEveryCoinRings) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("wakeline-mix-" + std::to_string(::getpid()));
    {
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.saveFile = scratch / "progress.txt";
        GameSession session(settings);
        AudioSystem& audio = *session.runtime().system<AudioSystem>();
        auto listener = std::make_unique<Listener>(audio);
        const Listener& heard = *listener;
        session.addDriver(std::move(listener));
        auto autoplay = std::make_unique<Autoplay>(session.context(), Autoplay::Mode::ride, 9);
        const Autoplay& played = *autoplay;
        session.addDriver(std::move(autoplay));
        ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 30 * 60 * 20));

        EXPECT_GT(heard.peak, 0.3f) << "the run makes sound at all";
        EXPECT_EQ(heard.atFullScale, 0);
        long collected = 0;
        for (const LevelResult& level : played.results()) {
            collected += level.rideCoins;
        }
        EXPECT_GT(collected, 20);
        const auto coinPlays = audio.plays().find("content/sounds/coin.wav");
        ASSERT_NE(coinPlays, audio.plays().end());
        EXPECT_EQ(coinPlays->second, collected);
        EXPECT_EQ(audio.plays().count("content/sounds/menu_ambience.wav"), 1u);
        EXPECT_GE(audio.plays().at("content/sounds/click.wav"), 9) << "play and continue";
    }
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace wakeline
