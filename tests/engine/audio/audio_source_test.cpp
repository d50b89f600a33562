/*
 * Puts an AudioSource in a running engine and checks its sound through the AudioSystem's mixer:
 * how long it plays, how many voices it holds and how loud the samples are. Most tests load a
 * one-object scene, step the runtime in fixed frames, then query the source or the mixer. The
 * fixture puts its clips in the asset store first, so scene fields and one-shots can name them by
 * path. Field changes on a source are followed by a frame before their effect is checked.
 */
#include "engine/audio/audio_source.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

using nlohmann::json;

// Frames of 1/8 s, so that the clips below end on exact frame boundaries.
constexpr float frameSeconds = 0.125f;

// Sources over in-code clips: "sounds/second.wav" is 1 s of a constant 0.5 at 8 kHz,
// "sounds/blip.wav" a quarter of that.
class AudioSourceTest : public ContentFixture {
  protected:
    AudioSourceTest() {
        registerAudioModule(engine);
        addConstantClip("sounds/second.wav", 1.0);
        addConstantClip("sounds/blip.wav", 0.25);
        audio = engine.runtime.system<AudioSystem>();
    }

    // The clip is mono, so its length in samples is 8000 times the seconds: 8000 for one second
    // and 2000 for a quarter.
    void addConstantClip(const std::string& path, double seconds) {
        engine.assets.add(
            typeid(AudioClip), path,
            AudioClip::createFromSamples(path, 8000, 1,
                                         std::vector<float>(std::size_t(8000 * seconds), 0.5f)));
    }
    std::shared_ptr<AudioClip> clip(const std::string& path) {
        return engine.assets.load<AudioClip>(path);
    }

    // One object "Speaker" with an audio source of the given fields.
    AudioSource& loadSpeaker(json fields) {
        // In nlohmann/json a braced list of string and value pairs becomes an object and other
        // lists become arrays; the extra braces make "objects" and "components" arrays of one
        // element.
        json scene = {{"objects",
                       {{{"name", "Speaker"},
                         {"components", {{{"type", "AudioSource"}, {"fields", fields}}}}}}}};
        write("scenes/speaker.json", scene.dump());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return no value and so compile
        // only in void functions.
        EXPECT_TRUE(loadScene("scenes/speaker.json")) << lastError();
        return *find("Speaker")->getComponent<AudioSource>();
    }

    // Frames run until the source stops, at most limit.
    int framesUntilSilent(AudioSource& source, int limit = 100) {
        // Counts the frame in which the source stops, and gives 0 for a source already silent. A
        // result equal to limit can mean that it is still playing.
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            engine.runtime.runFrame(frameSeconds);
            ++frames;
        }
        return frames;
    }

    // The first sample the mixer renders now.
    float firstRenderedSample() {
        // Rendering one stereo frame also moves the voices on by one clip frame at 8 kHz. That
        // leaves the level unchanged, since the clips are constant.
        float block[2] = {};
        audio->mixer().render(block, 1, 8000);
        return block[0];
    }

    AudioSystem* audio = nullptr;
};

// The expected count is 1 s / pitch / 0.125 s: pitch 0.5 stretches the clip to 2 s, which is 16
// frames. Each pass reloads the scene, so the source is fetched anew.
TEST_F(AudioSourceTest, PlaysForTheClipsLengthDividedByItsPitch) {
    struct Case {
        float pitch;
        int frames;
    };
    for (Case test : {Case{1, 8}, Case{2, 4}, Case{0.5f, 16}, Case{4, 2}}) {
        AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"pitch", test.pitch}});
        EXPECT_TRUE(source.isPlaying()) << "play on awake";
        EXPECT_EQ(framesUntilSilent(source), test.frames) << "pitch " << test.pitch;
    }
}

TEST_F(AudioSourceTest, APitchChangedWhilePlayingChangesWhatRemains) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}});
    for (int frame = 0; frame < 4; ++frame) {
        engine.runtime.runFrame(frameSeconds);
    }
    // The new pitch is only assigned to the field; the following frames must carry it to the voice
    // already playing. The remaining 0.5 s then takes 1 s, or 8 frames.
    source.pitch = 0.5f;  // half a second of clip left, now played at half speed
    EXPECT_EQ(framesUntilSilent(source), 8);
}

TEST_F(AudioSourceTest, PlayRestartsItsClipAndLoopingNeverEnds) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"playOnAwake", false}});
    EXPECT_FALSE(source.isPlaying());
    source.play();
    engine.runtime.runFrame(frameSeconds * 6);
    // The clip stands at 0.75 s here. Without a restart only 2 more frames would remain, so the 8
    // counted below show that it plays from the beginning.
    source.play();
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 1) << "the clip's earlier play ended";
    EXPECT_EQ(framesUntilSilent(source), 8);

    source.loop = true;
    source.play();
    // 100 is the helper's limit, reached after 12.5 s of a 1 s clip, so the source was still
    // playing when the count stopped.
    EXPECT_EQ(framesUntilSilent(source), 100);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClipAndStopEndsThemAll) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"playOnAwake", false}});
    source.playOneShot(clip("sounds/blip.wav"));
    engine.runtime.runFrame(frameSeconds);
    // The second one-shot starts 1/8 s after the first. Together with the clip that makes three
    // voices, and the next frame brings only the first one-shot to its 0.25 s end.
    source.playOneShot(clip("sounds/blip.wav"), 0.5f);
    source.play();
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 3);
    engine.runtime.runFrame(frameSeconds);
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 2) << "the first one-shot ended after 1/4 s";
    source.stop();
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 0);

    source.clip = nullptr;
    source.playOneShot(clip("sounds/blip.wav"));
    EXPECT_TRUE(source.isPlaying()) << "a one-shot alone makes the source play";
    EXPECT_EQ(framesUntilSilent(source), 2);
}

TEST_F(AudioSourceTest, OutputScalesByVolumeOneShotScaleMuteAndMasterVolume) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"volume", 0.5f}});
    EXPECT_FLOAT_EQ(firstRenderedSample(), 0.25f);
    engine.runtime.setMasterVolume(0.5f);
    // The runtime's master volume reaches the mixer during a frame, so one has to run before the
    // level is read.
    engine.runtime.runFrame(frameSeconds);
    EXPECT_FLOAT_EQ(audio->mixer().masterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(firstRenderedSample(), 0.125f);
    source.playOneShot(clip("sounds/second.wav"), 0.5f);
    // The one-shot adds 0.5 (sample) * 0.5 (volume) * 0.5 (its scale) * 0.5 (master) = 0.0625,
    // with no frame needed in between.
    EXPECT_FLOAT_EQ(firstRenderedSample(), 0.125f + 0.0625f);
    source.volume = 1;
    source.mute = true;
    engine.runtime.runFrame(frameSeconds);
    EXPECT_FLOAT_EQ(firstRenderedSample(), 0);
    EXPECT_TRUE(source.isPlaying()) << "muted sound plays on unheard";
    source.mute = false;
    engine.runtime.runFrame(frameSeconds);
    // With volume back at 1, the clip gives 0.5 * 0.5 (master) = 0.25, and the one-shot, still
    // scaled by 0.5, gives 0.125.
    EXPECT_FLOAT_EQ(firstRenderedSample(), 0.25f + 0.125f) << "volume reaches the one-shot too";
}

TEST_F(AudioSourceTest, SoundKeepsRealTimeAtTimeScaleZeroAndHoldsWhilePaused) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}});
    engine.runtime.setTimeScale(0);
    audio->setPaused(true);
    // 20 frames are 2.5 s, long enough to end the 1 s clip if the pause did not hold it. The full
    // 8 frames counted afterwards show that no position was lost.
    for (int frame = 0; frame < 20; ++frame) {
        engine.runtime.runFrame(frameSeconds);
    }
    EXPECT_TRUE(source.isPlaying()) << "paused";
    audio->setPaused(false);
    EXPECT_EQ(framesUntilSilent(source), 8) << "time scale 0 does not hold sound";
}

TEST_F(AudioSourceTest, ADeviceThatRendersTheMixerMovesTheVoicesInsteadOfTheFrame) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}});
    // From here frames leave the voices where they are: 2.5 s of them do not end the clip, while
    // rendering 8000 frames at 8 kHz, one second, does.
    audio->setRenderedByDevice(true);
    for (int frame = 0; frame < 20; ++frame) {
        engine.runtime.runFrame(frameSeconds);
    }
    EXPECT_TRUE(source.isPlaying());
    std::vector<float> block(2 * 8000);
    audio->mixer().render(block.data(), 8000, 8000);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingAndUnloadingStopTheSourcesSound) {
    // The looping clip cannot end by itself, so a voice count of zero below comes from the source
    // being stopped.
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"loop", true}});
    source.playOneShot(clip("sounds/blip.wav"));
    source.setEnabled(false);
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 0);
    source.setEnabled(true);
    EXPECT_TRUE(source.isPlaying()) << "play on awake, again";
    find("Speaker")->setActive(false);
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 0);
    find("Speaker")->setActive(true);
    // Still one source after being disabled, deactivated and brought back, so returning does not
    // register it twice.
    EXPECT_EQ(audio->sourceCount(), 1u);

    engine.runtime.scenes().loadEmpty("Next");
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 0);
    EXPECT_EQ(audio->sourceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayingADisabledSourceIsReportedOnceAndPlaysNothing) {
    AudioSource& source = loadSpeaker({{"clip", "sounds/second.wav"}, {"playOnAwake", false}});
    source.setEnabled(false);
    ::testing::internal::CaptureStderr();
    // Two play calls give one line on stderr, while the one-shot has a message of its own that is
    // also printed.
    source.play();
    source.play();
    source.playOneShot(clip("sounds/blip.wav"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "wakeline: audio source on \"Speaker\": a disabled source or one on an inactive "
              "object cannot play its clip\n"
              "wakeline: audio source on \"Speaker\": a disabled source or one on an inactive "
              "object cannot play a one-shot\n");
    EXPECT_EQ(audio->mixer().playingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ReportsIsPlayingVolumeAndPitch) {
    AudioSource& source =
        loadSpeaker({{"clip", "sounds/second.wav"}, {"volume", 0.5f}, {"pitch", 1.5f}});
    json state;
    source.reportState(state);
    EXPECT_EQ(state, json::parse(R"({"isPlaying": true, "volume": 0.5, "pitch": 1.5,
                                     "clip": "sounds/second.wav"})"));
    json section;
    audio->report(section);
    EXPECT_EQ(section, json::parse(R"({"masterVolume": 1, "playingVoices": 1, "sources": 1,
                                       "paused": false, "heldByAdvert": false,
                                       "heldByPause": false, "muted": false,
                                       "plays": {"sounds/second.wav": 1}})"));
    // Play on awake made the first count; this one-shot and the play after it bring it to 3,
    // though play restarts the clip.
    source.playOneShot(source.clip);
    source.play();
    audio->report(section);
    EXPECT_EQ(section["plays"], json::parse(R"({"sounds/second.wav": 3})"))
        << "one-shots and plays again count alike";
}

TEST_F(AudioSourceTest, ClipsLoadFromWavFilesAndABadOneStopsTheScene) {
    write("sounds/broken.wav", "not a wave file");
    json scene = {{"objects",
                   {{{"name", "Speaker"},
                     {"components",
                      {{{"type", "AudioSource"}, {"fields", {{"clip", "sounds/broken.wav"}}}}}}}}}};
    write("scenes/speaker.json", scene.dump());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("scenes/speaker.json"));
    ::testing::internal::GetCapturedStderr();
    // The error starts from the JSON path of the field in the scene, followed by the clip's file.
    // The reason after it is left unchecked.
    EXPECT_NE(lastError().find("/objects/0/components/0/fields/clip: content/sounds/broken.wav: "),
              std::string::npos)
        << lastError();
}

TEST(AudioClipAsset, TheGamesSoundsLoadByTheirContentPath) {
    // Uses its own engine context over the source tree's content folder, so this test reads a real
    // file instead of the fixture's clips.
    EngineContext game(WAKELINE_SOURCE_DIR "/content");
    registerAudioModule(game);
    std::shared_ptr<AudioClip> jump = game.assets.load<AudioClip>("sounds/jump_1.wav");
    EXPECT_EQ(jump->name(), "content/sounds/jump_1.wav");
    EXPECT_GT(jump->lengthSeconds(), 0);
}

}  // namespace
}  // namespace wakeline::testing
