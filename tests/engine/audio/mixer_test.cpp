/*
 * Drives a Mixer directly, without an engine, and checks when voices end, which slots and ids they
 * get and which samples come out. Clips are built in memory: constant ones make levels easy to
 * predict, ramps reveal the read position. Time passes either through advance, which yields no
 * samples, or through render, which fills a stereo buffer; several tests run both ways because the
 * two must agree. The last test calls the mixer from two threads at once.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace wakeline {
namespace {

constexpr int outputRate = 48000;

std::shared_ptr<const AudioClip> constantClip(float value, double seconds, int sampleRate = 48000,
                                              int channelCount = 1) {
    // Rounded rather than truncated, since a product such as 0.1 * 22050 may land just below the
    // whole frame count in floating point.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    return AudioClip::createFromSamples("constant", sampleRate, channelCount,
                                        std::vector<float>(frames * channelCount, value));
}

// Sample i holds i / 1000, so the output shows where a voice was reading.
std::shared_ptr<const AudioClip> rampClip(int frameCount, int sampleRate = 48000) {
    // A rendered value of 0.0015 therefore means that the voice read halfway between samples 1 and
    // 2.
    std::vector<float> samples(static_cast<std::size_t>(frameCount));
    for (int frame = 0; frame < frameCount; ++frame) {
        samples[static_cast<std::size_t>(frame)] = static_cast<float>(frame) / 1000.0f;
    }
    return AudioClip::createFromSamples("ramp", sampleRate, 1, std::move(samples));
}

// Renders frameCount frames and returns the left channel (the right one must match for mono).
std::vector<float> renderLeft(Mixer& mixer, int frameCount) {
    // The buffer starts at 7 so that a render which added to it, or left parts untouched, would
    // show in the results.
    std::vector<float> stereo(2 * static_cast<std::size_t>(frameCount), 7.0f);
    mixer.render(stereo.data(), frameCount, outputRate);
    std::vector<float> left(static_cast<std::size_t>(frameCount));
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        // Output is interleaved left and right, so the left sample of frame n is at index 2n.
        left[frame] = stereo[2 * frame];
    }
    return left;
}

// Two ways to move the mixer on by one game frame: the headless path and the sound device path.
struct Driver {
    const char* name;
    std::function<void(Mixer&, double)> step;
};

const Driver drivers[] = {
    {"advance", [](Mixer& mixer, double seconds) { mixer.advance(seconds); }},
    {"render",
     [](Mixer& mixer, double seconds) {
         // The samples are thrown away; only the movement matters. The frame times used here give
         // whole block sizes, such as 800 frames for 1/60 s or 960 for 1/50 s, so rounding adds no
         // drift.
         renderLeft(mixer, static_cast<int>(std::lround(seconds * outputRate)));
     }},
};

// One row of the timing table. For 1 s at pitch 2 and 60 fps the voice lasts 0.5 s, or 30 frames,
// so it still plays after frame 29 and has ended after frame 30.
struct TimingCase {
    double clipSeconds;
    int clipRate;
    float pitch;
    int framesPerSecond;
    int lastPlayingFrame;  // is-playing holds after this many game frames and not after one more
};

// All rows but the last end exactly on a frame boundary, so a small rounding error in the summed
// position would show as a voice ending one frame late. The last row lasts 0.1 / 1.25 = 0.08 s, or
// 4.8 frames, and ends within frame 5. The clip's sample rate must not affect its duration.
TEST(MixerTiming, NonLoopingVoiceEndsWhenItsLengthAtItsPitchHasPassed) {
    const TimingCase cases[] = {
        {1.0, 44100, 1.0f, 60, 59},  {1.0, 44100, 2.0f, 60, 29}, {1.0, 22050, 2.0f, 60, 29},
        {1.0, 48000, 0.5f, 60, 119}, {0.5, 44100, 1.0f, 30, 14}, {1.5, 44100, 1.5f, 50, 49},
        {1.0, 44100, 2.0f, 30, 14},  {0.1, 22050, 1.25f, 60, 4},
    };
    for (const Driver& driver : drivers) {
        for (const TimingCase& timing : cases) {
            SCOPED_TRACE(::testing::Message()
                         << driver.name << ": " << timing.clipSeconds << " s at " << timing.clipRate
                         << " Hz, pitch " << timing.pitch << ", " << timing.framesPerSecond
                         << " fps");
            Mixer mixer;
            const VoiceId voice =
                mixer.play(constantClip(0.1f, timing.clipSeconds, timing.clipRate),
                           {.volume01 = 1.0f, .pitch = timing.pitch});
            for (int frame = 1; frame <= timing.lastPlayingFrame; ++frame) {
                driver.step(mixer, 1.0 / timing.framesPerSecond);
            }
            EXPECT_TRUE(mixer.isPlaying(voice));
            driver.step(mixer, 1.0 / timing.framesPerSecond);
            EXPECT_FALSE(mixer.isPlaying(voice));
        }
    }
}

TEST(MixerTiming, LoopingVoiceNeverStops) {
    for (const Driver& driver : drivers) {
        SCOPED_TRACE(driver.name);
        Mixer mixer;
        const VoiceId voice =
            mixer.play(constantClip(0.1f, 0.25), {.volume01 = 1.0f, .pitch = 2.0f, .loop = true});
        // 600 frames are 10 s, while one pass of the clip at double speed takes 0.125 s, so the
        // voice wraps 80 times.
        for (int frame = 0; frame < 600; ++frame) {
            driver.step(mixer, 1.0 / 60.0);
        }
        EXPECT_TRUE(mixer.isPlaying(voice));
    }
    Mixer mixer;
    const VoiceId voice = mixer.play(constantClip(0.1f, 0.25), {.loop = true});
    // A single step may span billions of passes of the 0.25 s clip, and the loop must still wrap
    // instead of ending.
    mixer.advance(1.0e9);
    EXPECT_TRUE(mixer.isPlaying(voice));
}

TEST(MixerTiming, PitchAndLoopChangesReachAPlayingVoice) {
    Mixer mixer;
    const auto clip = constantClip(0.1f, 1.0);
    const VoiceId faster = mixer.play(clip);
    const VoiceId looping = mixer.play(clip, {.loop = true});
    // Both voices are now halfway. The faster one reaches 0.5 + 2 * 0.24 = 0.98 s and then the end
    // at 1.0 s, while the other, at normal speed, has only come to 0.75 s.
    mixer.advance(0.5);
    mixer.setPitch(faster, 2.0f);
    mixer.setLoop(looping, false);
    mixer.advance(0.24);
    EXPECT_TRUE(mixer.isPlaying(faster));
    mixer.advance(0.01);
    EXPECT_FALSE(mixer.isPlaying(faster)) << "half the clip left at double speed takes 0.25 s";
    EXPECT_TRUE(mixer.isPlaying(looping));
    mixer.advance(0.25);
    EXPECT_FALSE(mixer.isPlaying(looping)) << "a voice no longer looping ends at the clip's end";
}

// apply changes volume, pitch and loop in one call and returns whether the id still named a
// playing voice. Ended voices and the empty id give false and stay silent.
TEST(MixerTiming, ApplySetsVolumePitchAndLoopOfAPlayingVoiceOnly) {
    Mixer mixer;
    const auto clip = constantClip(0.5f, 1.0);
    const VoiceId voice = mixer.play(clip, {.loop = true});
    EXPECT_TRUE(mixer.apply(voice, {.volume01 = 0.5f, .pitch = 2.0f, .loop = false}));
    EXPECT_FLOAT_EQ(renderLeft(mixer, 4)[0], 0.25f);
    // At double speed this brings the voice to about 0.98 s of its 1 s clip; the next 0.02 s takes
    // it past the end.
    mixer.advance(0.49);
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(voice)) << "no longer looping, at double speed it ends at 0.5 s";
    EXPECT_FALSE(mixer.apply(voice, {.loop = true})) << "an ended voice is not brought back";
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_FALSE(mixer.apply(VoiceId{}, {}));
}

TEST(MixerTiming, HugeAdvanceEndsAOneShot) {
    Mixer mixer;
    // The advance below spans 4.8e16 clip frames even before the highest pitch multiplies them, so
    // the position arithmetic must cope with numbers far beyond the clip's length.
    const VoiceId voice = mixer.play(constantClip(0.1f, 1.0), {.pitch = Mixer::maxPitch});
    mixer.advance(1.0e12);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(MixerVoices, PlayingAClipAgainOverlapsTheFirstVoice) {
    Mixer mixer;
    const auto clip = constantClip(0.25f, 1.0);
    const VoiceId first = mixer.play(clip);
    mixer.advance(0.5);
    const VoiceId second = mixer.play(clip);
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.playingVoiceCount(), 2);
    // The voices are at different positions, but the clip is constant, so their sum is 0.25 + 0.25
    // wherever each one reads.
    EXPECT_FLOAT_EQ(renderLeft(mixer, 16)[0], 0.5f);
    mixer.advance(0.5);
    EXPECT_FALSE(mixer.isPlaying(first));
    EXPECT_TRUE(mixer.isPlaying(second));
}

TEST(MixerVoices, StaleIdsReadAsEndedAndChangeNothing) {
    // With one slot, the next voice has to reuse the old one's index. Only the generation then
    // tells the two ids apart.
    Mixer mixer(1);
    const auto clip = constantClip(0.5f, 1.0);
    EXPECT_FALSE(mixer.isPlaying(VoiceId{}));
    mixer.stop(VoiceId{});

    const VoiceId old = mixer.play(clip);
    mixer.stop(old);
    EXPECT_FALSE(mixer.isPlaying(old));
    const VoiceId current = mixer.play(clip);
    ASSERT_EQ(current.index, old.index) << "the single slot is reused";
    EXPECT_NE(current.generation, old.generation);

    // If any of these calls reached the new voice, a later check would fail: stop would end it,
    // volume 0 would silence it, and the changed pitch or the loop would keep it from ending after
    // 1 s.
    mixer.setVolume(old, 0.0f);
    mixer.setPitch(old, 0.0f);
    mixer.setLoop(old, true);
    mixer.stop(old);
    EXPECT_TRUE(mixer.isPlaying(current));
    EXPECT_FLOAT_EQ(renderLeft(mixer, 4)[0], 0.5f);
    mixer.advance(1.0);
    EXPECT_FALSE(mixer.isPlaying(current)) << "the stale setLoop did not reach the new voice";
}

// Voices take the lowest free slots and a frame visits only the slots in use: whichever slots
// end or stop around it, every playing voice moves on and ends on time.
TEST(MixerVoices, EveryPlayingVoiceMovesOnWhateverEndsAroundIt) {
    for (const Driver& driver : drivers) {
        SCOPED_TRACE(driver.name);
        Mixer mixer(4);
        const VoiceId shortest = mixer.play(constantClip(0.1f, 0.25));
        const VoiceId middle = mixer.play(constantClip(0.1f, 0.75));
        const VoiceId highest = mixer.play(constantClip(0.1f, 1.25));
        // After 0.5 s the 0.25 s voice in slot 0 has ended. With slot 2 stopped as well, the
        // middle voice is left alone between free slots and must still end at 0.75 s.
        driver.step(mixer, 0.5);
        EXPECT_FALSE(mixer.isPlaying(shortest));
        mixer.stop(highest);
        EXPECT_EQ(mixer.playingVoiceCount(), 1);
        driver.step(mixer, 0.5);
        EXPECT_FALSE(mixer.isPlaying(middle));
        EXPECT_EQ(mixer.playingVoiceCount(), 0);

        VoiceId voices[4];
        for (int slot = 0; slot < 4; ++slot) {
            // All slots are free again, so they fill from 0 upwards with clips of 1.0, 0.75, 0.5
            // and 0.25 s.
            voices[slot] = mixer.play(constantClip(0.1f, 0.25 * (4 - slot)));
            EXPECT_EQ(voices[slot].index, static_cast<std::uint32_t>(slot));
        }
        // Each 0.25 s step ends just the highest slot still in use, while the lower ones must go
        // on playing.
        for (int slot = 3; slot >= 0; --slot) {
            EXPECT_EQ(mixer.playingVoiceCount(), slot + 1);
            driver.step(mixer, 0.25);
            EXPECT_FALSE(mixer.isPlaying(voices[slot])) << "slot " << slot;
            for (int lower = 0; lower < slot; ++lower) {
                EXPECT_TRUE(mixer.isPlaying(voices[lower])) << "slot " << lower;
            }
        }
    }
}

TEST(MixerVoices, PlaysNothingWhenFullOrGivenAnEmptyClip) {
    Mixer mixer(2);
    const auto clip = constantClip(0.1f, 1.0);
    const VoiceId first = mixer.play(clip);
    mixer.play(clip, {.loop = true});
    // Both slots are taken, so play returns an empty id and cuts off neither voice.
    EXPECT_TRUE(mixer.play(clip).isEmpty());
    mixer.advance(1.0);
    EXPECT_FALSE(mixer.isPlaying(first));
    EXPECT_FALSE(mixer.play(clip).isEmpty()) << "the ended voice's slot is free again";
    mixer.stopAll();
    EXPECT_EQ(mixer.playingVoiceCount(), 0);
    // stopAll has freed both slots, so the empty id here is due to the clip having no samples and
    // not to a full mixer.
    EXPECT_TRUE(mixer.play(AudioClip::createFromSamples("empty", 48000, 1, {})).isEmpty());
}

// Holds for every sample of the block, left and right, because the clips are constant and last
// 4800 frames against the 32 rendered.
struct LevelCase {
    const char* what;
    std::vector<std::pair<float, float>> voices;  // clip value, voice volume
    float masterVolume;
    float expected;
};

// A sample is the sum of clip value * voice volume, times the master volume, then limited. Three
// voices of 0.5 add up to 1.5 and come out at the limiter's ceiling from the first frame on.
// Volumes above one are clamped, so 0.5 at volume 3 and master 2 stays 0.5.
TEST(MixerRender, ScalesByVoiceAndMasterVolumeAndLimits) {
    const LevelCase cases[] = {
        {"one voice", {{0.5f, 1.0f}}, 1.0f, 0.5f},
        {"voice volume", {{0.5f, 0.5f}}, 1.0f, 0.25f},
        {"master volume", {{0.5f, 1.0f}}, 0.5f, 0.25f},
        {"both", {{0.5f, 0.5f}}, 0.5f, 0.125f},
        {"silent master", {{0.5f, 1.0f}}, 0.0f, 0.0f},
        {"voices add", {{0.25f, 1.0f}, {-0.125f, 1.0f}}, 1.0f, 0.125f},
        {"limited high",
         {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}},
         1.0f,
         PeakLimiter::defaultCeiling},
        {"limited low", {{-0.75f, 1.0f}, {-0.75f, 1.0f}}, 1.0f, -PeakLimiter::defaultCeiling},
        {"volumes above one count as one", {{0.5f, 3.0f}}, 2.0f, 0.5f},
        {"no voices overwrite the buffer", {}, 1.0f, 0.0f},
    };
    for (const LevelCase& level : cases) {
        SCOPED_TRACE(level.what);
        Mixer mixer;
        mixer.setMasterVolume(level.masterVolume);
        for (const auto& [value, volume01] : level.voices) {
            mixer.play(constantClip(value, 0.1), {.volume01 = volume01});
        }
        std::vector<float> stereo(64, 7.0f);
        mixer.render(stereo.data(), 32, outputRate);
        for (float sample : stereo) {
            ASSERT_FLOAT_EQ(sample, level.expected);
        }
    }
}

TEST(MixerRender, MasterAndVoiceVolumeChangesApplyToTheNextBlock) {
    Mixer mixer;
    const VoiceId voice = mixer.play(constantClip(0.8f, 1.0), {.loop = true});
    mixer.setMasterVolume(0.5f);
    mixer.setVolume(voice, 0.5f);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.5f);
    // 0.8 * 0.5 * 0.5 = 0.2, already within the first block after the changes.
    EXPECT_FLOAT_EQ(renderLeft(mixer, 4)[3], 0.2f);
    // A negative master volume is clamped to 0, and the getter returns the clamped value.
    mixer.setMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.0f);
}

TEST(MixerRender, KeepsStereoChannelsAndCopiesMonoToBoth) {
    Mixer mixer;
    mixer.play(AudioClip::createFromSamples("stereo", outputRate, 2, {0.25f, -0.5f, 0.25f, -0.5f}));
    mixer.play(AudioClip::createFromSamples("mono", outputRate, 1, {0.125f, 0.125f}));
    std::vector<float> stereo(4);
    mixer.render(stereo.data(), 2, outputRate);
    // The left channel is 0.25 + 0.125 and the right -0.5 + 0.125. These values are exact in
    // binary, so the vectors can be compared for equality.
    EXPECT_EQ(stereo, (std::vector<float>{0.375f, -0.375f, 0.375f, -0.375f}));
}

struct ResampleCase {
    const char* what;
    int clipRate;
    float pitch;
    double clipFramesPerOutputFrame;
};

// A voice moves by clip rate * pitch / output rate clip frames for each output frame. At half
// rate, output frame 3 reads position 1.5 and gives 0.0015. Even at pitch two, 256 output frames
// reach only position 510 of 800, so no ramp ends during the check.
TEST(MixerRender, ResamplesByRateAndPitchWithLinearInterpolation) {
    const ResampleCase cases[] = {
        {"same rate", 48000, 1.0f, 1.0},
        {"half rate", 24000, 1.0f, 0.5},
        {"pitch two", 48000, 2.0f, 2.0},
        {"44.1 kHz", 44100, 1.0f, 44100.0 / 48000.0},
        {"22.05 kHz high", 22050, 1.5f, 22050.0 * 1.5 / 48000.0},
    };
    for (const ResampleCase& resample : cases) {
        SCOPED_TRACE(resample.what);
        Mixer mixer;
        mixer.play(rampClip(800, resample.clipRate), {.pitch = resample.pitch});
        const std::vector<float> left = renderLeft(mixer, 256);
        for (std::size_t frame = 0; frame < left.size(); ++frame) {
            const double expected = frame * resample.clipFramesPerOutputFrame / 1000.0;
            ASSERT_NEAR(left[frame], expected, 1e-5) << "frame " << frame;
        }
    }
}

TEST(MixerRender, OneShotStopsAtItsEndAndLoopWrapsToItsStart) {
    Mixer mixer;
    mixer.play(rampClip(4));
    // The voice ends within the block: four samples are followed by silence, and its slot is
    // released by the time render returns.
    EXPECT_EQ(renderLeft(mixer, 6), (std::vector<float>{0.0f, 0.001f, 0.002f, 0.003f, 0.0f, 0.0f}));
    EXPECT_EQ(mixer.playingVoiceCount(), 0);

    mixer.play(rampClip(4), {.pitch = 0.5f, .loop = true});
    const std::vector<float> looped = renderLeft(mixer, 10);
    // At position 3.5 the loop blends its last sample with its first, (0.003 + 0) / 2 = 0.0015,
    // and then starts over at 0. Without that blend the seam would hold the last value or jump.
    const float expected[] = {0.0f,    0.0005f, 0.001f,  0.0015f, 0.002f,
                              0.0025f, 0.003f,  0.0015f, 0.0f,    0.0005f};
    for (std::size_t frame = 0; frame < looped.size(); ++frame) {
        EXPECT_NEAR(looped[frame], expected[frame], 1e-7) << "frame " << frame;
    }
}

TEST(MixerRender, PausedMixerIsSilentAndHoldsItsVoices) {
    Mixer mixer;
    const VoiceId voice = mixer.play(rampClip(100));
    mixer.setPaused(true);
    EXPECT_TRUE(mixer.isPaused());
    EXPECT_EQ(renderLeft(mixer, 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // The ramp lasts only 100 frames, so an advance that ignored the pause would end it. Rendering
    // resumes at sample 0, which shows that the paused render did not move it either.
    mixer.advance(10.0);
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.setPaused(false);
    EXPECT_EQ(renderLeft(mixer, 2), (std::vector<float>{0.0f, 0.001f}));
}

struct AgreementVoice {
    int clipFrames;
    int clipRate;
    float pitch;
    bool loop;
};

// The headless path must leave every voice where the sound device path would: same voices
// playing, and the next block renders the same samples.
TEST(MixerRender, AdvanceMovesVoicesExactlyAsRenderDoes) {
    // The 40 blocks cover 20480 output frames. By then the three shorter one-shots and the
    // 30000-frame one, which lasts 30000 / 1.6 = 18750 frames, have ended. The two loops and the
    // slow 11025 Hz voice are still playing, so the comparison covers both outcomes.
    const AgreementVoice voices[] = {
        {9000, 48000, 1.0f, false},  {9000, 44100, 1.0f, false}, {5000, 22050, 1.7f, false},
        {3000, 44100, 1.0f, true},   {1234, 22050, 0.9f, true},  {30000, 48000, 1.6f, false},
        {20000, 11025, 0.5f, false},
    };
    Mixer rendered;
    Mixer advanced;
    std::vector<VoiceId> ids;
    for (const AgreementVoice& voice : voices) {
        const auto clip = rampClip(voice.clipFrames, voice.clipRate);
        // Quiet enough that the limiter, which only rendering runs, never acts.
        const VoiceSettings settings{.volume01 = 0.001f, .pitch = voice.pitch, .loop = voice.loop};
        ids.push_back(rendered.play(clip, settings));
        // Both mixers get the same plays in the same order and must hand out equal ids, which lets
        // one list of ids serve for both.
        ASSERT_EQ(advanced.play(clip, settings), ids.back());
    }
    for (int block = 0; block < 40; ++block) {
        renderLeft(rendered, 512);
        // The same span as the block just rendered, 512 frames at 48 kHz, given in seconds.
        advanced.advance(512.0 / outputRate);
        for (std::size_t voice = 0; voice < ids.size(); ++voice) {
            ASSERT_EQ(rendered.isPlaying(ids[voice]), advanced.isPlaying(ids[voice]))
                << "voice " << voice << " after block " << block;
        }
    }
    EXPECT_GT(rendered.playingVoiceCount(), 2) << "some voices should still be playing";
    EXPECT_LT(rendered.playingVoiceCount(), static_cast<int>(ids.size())) << "and some ended";
    // Comparing the next samples catches position differences that the playing flags alone would
    // miss.
    const std::vector<float> fromRendered = renderLeft(rendered, 256);
    const std::vector<float> fromAdvanced = renderLeft(advanced, 256);
    for (std::size_t frame = 0; frame < fromRendered.size(); ++frame) {
        ASSERT_NEAR(fromRendered[frame], fromAdvanced[frame], 1e-8) << "frame " << frame;
    }
}

// Plays, changes and stops voices while another thread renders, as the desktop backend does.
TEST(MixerThreads, GameThreadCallsAreSafeDuringRender) {
    Mixer mixer(8);
    const auto clip = constantClip(0.01f, 0.01);
    std::atomic<bool> done = false;
    // The thread uses mixer, clip data and done by reference or through the mixer, so it has to be
    // joined before they go out of scope.
    std::thread audio([&] {
        std::vector<float> block(2 * 256);
        while (!done) {
            mixer.render(block.data(), 256, outputRate);
            // A device asks every few milliseconds; rendering flat out would starve the game
            // thread of the lock.
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 2000; ++round) {
        // The clip lasts 480 output frames or less at the raised pitch, so an id may go stale
        // between these calls. Loops started in odd rounds, such as 3 and 9, are not stopped here
        // and can fill the eight slots; play then returns an empty id, which the calls below must
        // accept.
        const VoiceId voice = mixer.play(clip, {.loop = round % 3 == 0});
        mixer.setVolume(voice, 0.5f);
        mixer.setPitch(voice, 1.5f);
        mixer.setMasterVolume(round % 2 == 0 ? 1.0f : 0.5f);
        if (round % 2 == 0) {
            mixer.stop(voice);
        }
        mixer.isPlaying(voice);
    }
    // Set before join, since the audio thread leaves its loop only once it sees the flag.
    done = true;
    audio.join();
    mixer.stopAll();
    EXPECT_EQ(mixer.playingVoiceCount(), 0);
}

}  // namespace
}  // namespace wakeline
