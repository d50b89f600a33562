/*
 * Checks the game's sound files as they stand in the source tree. One table gives each file its
 * range of lengths and whether it loops; one test loads each entry and measures its level and its
 * ends, and another has the generator script write the files anew and compares them entry by
 * entry. The jump sounds are also told apart by their frame counts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_clip.h"

namespace wakeline {
namespace {

const std::filesystem::path soundsFolder =
    std::filesystem::path(WAKELINE_SOURCE_DIR) / "content" / "sounds";

struct SoundCase {
    const char* file;
    float shortestSeconds;
    float longestSeconds;
    bool isLoop;
};

const SoundCase sounds[] = {
    {"engine_start.wav", 1.3f, 1.7f, false}, {"engine_loop.wav", 0.9f, 1.1f, true},
    {"water_loop.wav", 1.8f, 2.2f, true},    {"jump_1.wav", 0.2f, 1.0f, false},
    {"jump_2.wav", 0.2f, 1.0f, false},       {"jump_3.wav", 0.2f, 1.0f, false},
    {"win_music.wav", 2.5f, 3.5f, false},    {"fail_music.wav", 2.0f, 3.0f, false},
    {"coin.wav", 0.1f, 0.6f, false},         {"popup_open.wav", 0.05f, 0.3f, false},
    {"popup_close.wav", 0.05f, 0.3f, false}, {"impact.wav", 0.3f, 1.0f, false},
    {"click.wav", 0.02f, 0.1f, false},       {"menu_ambience.wav", 5.5f, 6.5f, true},
};

// Steps are taken between neighbouring values, which are neighbouring moments only in a mono clip.
// Fewer than two samples give 0.
float largestStep(std::span<const float> samples) {
    float largest = 0.0f;
    for (std::size_t index = 1; index < samples.size(); ++index) {
        largest = std::max(largest, std::abs(samples[index] - samples[index - 1]));
    }
    return largest;
}

TEST(GameSounds, EachLoadsAsAShortAudibleMonoClip) {
    for (const SoundCase& sound : sounds) {
        SCOPED_TRACE(sound.file);
        const auto clip = AudioClip::loadFromFile(soundsFolder / sound.file);
        EXPECT_EQ(clip->channelCount(), 1);
        EXPECT_TRUE(clip->sampleRate() == 22050 || clip->sampleRate() == 44100);
        EXPECT_GE(clip->lengthSeconds(), sound.shortestSeconds);
        EXPECT_LE(clip->lengthSeconds(), sound.longestSeconds);
        const std::span<const float> samples = clip->samples();
        // The comparison is by magnitude, so a trough of -0.8 beats a crest of 0.5 and the peak
        // comes out as 0.8. The clip must hold at least one sample for the result to be
        // dereferenced.
        const float peak =
            std::abs(*std::max_element(samples.begin(), samples.end(), [](float left, float right) {
                return std::abs(left) < std::abs(right);
            }));
        EXPECT_GT(peak, 0.3f) << "too quiet";
        EXPECT_LT(peak, 0.99f) << "clipped";
        if (sound.isLoop) {
            // The jump from the last sample back to the first is no larger than any inside.
            EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep(samples));
        } else {
            // A one-shot sound comes out of silence and returns to it, so both ends must be near
            // zero; a loop only has to join up with itself.
            EXPECT_LT(std::abs(samples.front()), 0.01f) << "starts with a click";
            EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends with a click";
        }
    }
}

TEST(GameSounds, JumpSoundsAreDistinct) {
    const auto first = AudioClip::loadFromFile(soundsFolder / "jump_1.wav");
    for (const char* other : {"jump_2.wav", "jump_3.wav"}) {
        const auto clip = AudioClip::loadFromFile(soundsFolder / other);
        EXPECT_NE(clip->frameCount(), first->frameCount()) << other;
    }
}

// A file that cannot be opened reads as an empty string, so an output the script did not write
// differs from a committed file with content.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The committed files are what the committed generator writes, byte for byte.
TEST(GameSounds, GeneratorRewritesTheCommittedFilesExactly) {
    const std::filesystem::path out =
        std::filesystem::path(::testing::TempDir()) /
        ("wakeline_make_sounds_" + std::to_string(::getpid()));  // builds test side by side
    // Process ids are used again in time, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(out);
    const std::string command =
        "python3 '" WAKELINE_SOURCE_DIR "/scripts/make_sounds' --out '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const SoundCase& sound : sounds) {
        EXPECT_EQ(readBytes(out / sound.file), readBytes(soundsFolder / sound.file)) << sound.file;
    }
    std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace wakeline
