/*
 * Feeds WAV files built in memory to AudioClip and checks the decoded samples, or the exact text
 * of the ContentError. The helpers of wav_bytes.h put the bytes together chunk by chunk, so a test
 * can leave out, reorder or falsify one part and keep the rest valid. Valid layouts run as a
 * parameterized test, malformed files as a table of bytes and messages, and a last group cuts and
 * damages a good file to look for reads outside its bytes. Two tests at the end go through
 * loadFromFile instead.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/content_error.h"
#include "tests/engine/audio/wav_bytes.h"

namespace wakeline {
namespace {

using testing::formatFields;
using testing::pcmWav;
using testing::riffWave;
using testing::WavBytes;

// The header fields that vary between the runs; the sample values stay the same.
struct LayoutCase {
    std::uint16_t channelCount;
    std::uint32_t sampleRate;
};

class AudioClipLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AudioClipLayout, DecodesSamplesRateAndLength) {
    const LayoutCase layout = GetParam();
    // Four frames whatever the channel count: full scale, silence, half, and just under one.
    std::vector<std::int16_t> samples;
    for (std::int16_t value :
         {std::int16_t{-32768}, std::int16_t{0}, std::int16_t{16384}, std::int16_t{32767}}) {
        for (int channel = 0; channel < layout.channelCount; ++channel) {
            // The second channel gets -value / 2, so swapped or merged channels would show. The
            // arithmetic is done in int, so -32768 turns into 16384 without overflow.
            samples.push_back(channel == 0 ? value : static_cast<std::int16_t>(-value / 2));
        }
    }
    const auto clip =
        AudioClip::loadFromMemory(pcmWav(layout.channelCount, layout.sampleRate, samples), "x.wav");

    EXPECT_EQ(clip->name(), "x.wav");
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(layout.sampleRate));
    EXPECT_EQ(clip->channelCount(), layout.channelCount);
    ASSERT_EQ(clip->frameCount(), 4u);
    // Length counts frames, not samples: at 8000 Hz four frames last 0.0005 s, and a stereo clip
    // with its eight samples still has four frames.
    EXPECT_FLOAT_EQ(clip->lengthSeconds(), 4.0f / static_cast<float>(layout.sampleRate));
    ASSERT_EQ(clip->samples().size(), samples.size());
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // Dividing by 32768 maps 16384 to 0.5 and 32767 to just under 1, so the result stays
        // within -1 up to but not including 1.
        EXPECT_FLOAT_EQ(clip->samples()[index], samples[index] / 32768.0f) << "sample " << index;
    }
    // States the full-scale value outright, apart from the formula used in the loop.
    EXPECT_FLOAT_EQ(clip->samples()[0], -1.0f);
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereoAtCommonRates, AudioClipLayout,
                         ::testing::Values(LayoutCase{1, 8000}, LayoutCase{1, 22050},
                                           LayoutCase{1, 44100}, LayoutCase{2, 44100},
                                           LayoutCase{2, 48000}, LayoutCase{2, 96000}));

TEST(AudioClip, SkipsOtherChunksWithTheirPadBytes) {
    // RIFF chunks start at even offsets. "INFOabc" is 7 bytes and takes up 8; a loader that skips
    // only 7 would read the next chunk's id one byte too early. The last chunk declares 3 bytes
    // and the file ends right after them, which must not count as truncated.
    const auto bytes =
        riffWave(WavBytes()
                     .chunk("LIST", WavBytes().text("INFOabc"))  // odd: a pad byte follows
                     .chunk("fmt ", formatFields(1, 22050))
                     .chunk("data", WavBytes().samples({100, -100}))
                     .text("cue ")
                     .u32(3)
                     .text("xyz"))  // odd last chunk whose pad byte is missing
            .bytes();
    const auto clip = AudioClip::loadFromMemory(bytes, "padded.wav");
    ASSERT_EQ(clip->frameCount(), 2u);
    EXPECT_FLOAT_EQ(clip->samples()[1], -100 / 32768.0f);
}

TEST(AudioClip, AcceptsExtensibleFormatHoldingPcm) {
    // After the 16 common bytes come the extension size, the valid bits, the channel mask and the
    // sub-format, whose first two bytes hold the real format tag, here 1 for PCM. The 14 bytes of
    // text only fill up the rest of the sub-format, so the clip loads on the strength of the tag
    // alone.
    const WavBytes format =
        formatFields(2, 48000, 16, 0xFFFE).u16(22).u16(16).u32(3).u16(1).text("0123456789abcd");
    const auto bytes =
        riffWave(WavBytes().chunk("fmt ", format).chunk("data", WavBytes().samples({1, 2, 3, 4})))
            .bytes();
    const auto clip = AudioClip::loadFromMemory(bytes, "extensible.wav");
    EXPECT_EQ(clip->channelCount(), 2);
    EXPECT_EQ(clip->frameCount(), 2u);
}

TEST(AudioClip, IgnoresAWrongRiffSizeAndAcceptsNoFrames) {
    auto bytes = pcmWav(1, 44100, {});
    // Only the low byte changes, which is enough to make the declared size disagree with the file.
    // The loader has to go by the bytes it was given.
    bytes[4] = std::byte{0xFF};  // the RIFF size field, as streaming writers leave it
    const auto clip = AudioClip::loadFromMemory(bytes, "empty.wav");
    // A data chunk of zero bytes is a valid, empty clip and not an error.
    EXPECT_EQ(clip->frameCount(), 0u);
    EXPECT_FLOAT_EQ(clip->lengthSeconds(), 0.0f);
}

// The message is the part after the file name, and the label tells the cases apart when one fails.
struct MalformedCase {
    const char* what;
    std::vector<std::byte> bytes;
    const char* message;
};

// With a plain 16-byte format the data chunk starts at 12 + 8 + 16 = 36, the offset found in
// messages about it.
std::vector<std::byte> withData(const WavBytes& formatPayload, const WavBytes& data) {
    return riffWave(WavBytes().chunk("fmt ", formatPayload).chunk("data", data)).bytes();
}

std::vector<MalformedCase> malformedCases() {
    // Four bytes make whole frames in mono and in stereo, so the data gives no cause for an error
    // in the cases that test the format.
    const WavBytes someSamples = WavBytes().samples({1, 2});
    const WavBytes goodFormat = formatFields(1, 44100);
    // Offsets point at the header of the chunk at fault, and a missing chunk is reported at 12,
    // just behind the RIFF header. A cut header is reported at the field that could not be read:
    // "data" fills bytes 36 to 39, its size should follow at 40, and the file ends at 42. The
    // extensible minimum of 26 is 16 + 2 + 2 + 4 + 2, up to the end of the real format tag. Three
    // stereo samples make 6 bytes, one and a half frames of 4.
    return {
        {"empty", {}, "at byte 0: not a RIFF/WAVE file"},
        {"big-endian RIFX", WavBytes().text("RIFX").u32(4).text("WAVE").bytes(),
         "at byte 0: not a RIFF/WAVE file"},
        {"RIFF of another kind", WavBytes().text("RIFF").u32(4).text("AVI ").bytes(),
         "at byte 0: not a RIFF/WAVE file"},
        {"no data chunk", riffWave(WavBytes().chunk("fmt ", goodFormat)).bytes(),
         "at byte 12: no 'data' chunk"},
        {"no format chunk", riffWave(WavBytes().chunk("data", someSamples)).bytes(),
         "at byte 12: no 'fmt ' chunk"},
        {"short format chunk", withData(WavBytes().u32(1).u32(2).u32(3).u16(4), someSamples),
         "at byte 12: 'fmt ' chunk holds 14 bytes, expected at least 16"},
        {"float samples", withData(formatFields(1, 44100, 32, 3), someSamples),
         "at byte 12: not PCM: format tag 3, expected 1"},
        {"8-bit", withData(formatFields(1, 44100, 8), someSamples),
         "at byte 12: not PCM 16-bit: 8 bits per sample"},
        {"24-bit", withData(formatFields(1, 44100, 24), someSamples),
         "at byte 12: not PCM 16-bit: 24 bits per sample"},
        {"zero channels", withData(formatFields(0, 44100), someSamples),
         "at byte 12: zero channels"},
        {"six channels", withData(formatFields(6, 44100), someSamples),
         "at byte 12: 6 channels, expected 1 (mono) or 2 (stereo)"},
        {"zero sample rate", withData(formatFields(1, 0), someSamples),
         "at byte 12: absurd sample rate 0 Hz, expected 1000 to 384000"},
        {"absurd sample rate", withData(formatFields(1, 4000000000u), someSamples),
         "at byte 12: absurd sample rate 4000000000 Hz, expected 1000 to 384000"},
        {"wrong block align",
         withData(WavBytes().u16(1).u16(2).u32(44100).u32(176400).u16(2).u16(16), someSamples),
         "at byte 12: block align 2, expected 4 for 2 channel(s) of 16 bits"},
        {"extensible holding floats",
         withData(formatFields(1, 44100, 16, 0xFFFE)
                      .u16(22)
                      .u16(16)
                      .u32(4)
                      .u16(3)
                      .text("0123456789abcd"),
                  someSamples),
         "at byte 12: not PCM: format tag 3, expected 1"},
        {"short extensible format chunk",
         withData(formatFields(1, 44100, 16, 0xFFFE).u16(0), someSamples),
         "at byte 12: extensible 'fmt ' chunk holds 18 bytes, expected at least 26"},
        {"truncated data chunk",
         riffWave(WavBytes().chunk("fmt ", goodFormat).text("data").u32(100).text("0123456789"))
             .bytes(),
         "at byte 36: truncated chunk 'data': declares 100 bytes, 10 remain"},
        {"absurd chunk size",
         riffWave(WavBytes().chunk("fmt ", goodFormat).text("data").u32(0xFFFFFFFF).text("0123"))
             .bytes(),
         "at byte 36: truncated chunk 'data': declares 4294967295 bytes, 4 remain"},
        {"file cut inside a chunk header",
         riffWave(WavBytes().chunk("fmt ", goodFormat).text("data").u16(2)).bytes(),
         "at byte 40: file ends after 42 bytes, expected 4 bytes here"},
        {"part of a frame", withData(formatFields(2, 44100), WavBytes().samples({1, 2, 3})),
         "at byte 36: 'data' chunk holds 6 bytes, not a whole number of 4-byte frames"},
    };
}

TEST(AudioClip, ReportsEachMalformedFileWithNameAndCause) {
    for (const MalformedCase& malformed : malformedCases()) {
        SCOPED_TRACE(malformed.what);
        try {
            AudioClip::loadFromMemory(malformed.bytes, "content/sounds/bad.wav");
            ADD_FAILURE() << "loaded without error";
        } catch (const ContentError& error) {
            // Compares the whole text, so rewording a message in the loader means changing the
            // table too.
            EXPECT_EQ(std::string(error.what()),
                      std::string("content/sounds/bad.wav: ") + malformed.message);
        }
    }
}

// Every cut and every damaged byte of a valid file either loads or throws ContentError; the
// sanitizers catch any read outside the bytes.
TEST(AudioClip, DamagedFilesNeverReadOutOfBounds) {
    // Includes a chunk of odd length, so cuts and damage also hit a pad byte and the skipping of
    // unknown chunks.
    const std::vector<std::byte> valid =
        riffWave(WavBytes()
                     .chunk("LIST", WavBytes().text("abc"))
                     .chunk("fmt ", formatFields(2, 44100))
                     .chunk("data", WavBytes().samples({1, -1, 2, -2, 3, -3})))
            .bytes();
    // Swallows ContentError only. Any other exception leaves the lambda and fails the test.
    const auto survives = [](const std::vector<std::byte>& bytes) {
        try {
            AudioClip::loadFromMemory(bytes, "damaged.wav");
        } catch (const ContentError&) {
        }
    };
    // Runs from the empty file up to and including the complete one.
    for (std::size_t length = 0; length <= valid.size(); ++length) {
        // A copy holding just these bytes, so that a read past the cut leaves the vector instead
        // of landing in the rest of the valid file.
        survives(std::vector<std::byte>(valid.begin(), valid.begin() + length));
    }
    // The fixed seed makes each run damage the bytes in the same way, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    for (std::size_t position = 0; position < valid.size(); ++position) {
        for (int variant = 0; variant < 24; ++variant) {
            std::vector<std::byte> damaged = valid;
            // Variants 0 and 1 set the byte to 0x00 and 0xFF, the extremes for sizes and counts;
            // the other 22 take random values.
            damaged[position] =
                static_cast<std::byte>(variant < 2 ? variant * 0xFF : random() & 0xFF);
            survives(damaged);
        }
    }
}

TEST(AudioClip, LoadsFromFileNamedByItsPath) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) /
        ("wakeline_audio_clip_test_" + std::to_string(::getpid()) + ".wav");
    const auto bytes = pcmWav(1, 22050, {0, 8192, 0});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the clip is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const auto clip = AudioClip::loadFromFile(path);
    EXPECT_EQ(clip->name(), path.generic_string());
    EXPECT_EQ(clip->frameCount(), 3u);
    // 8192 / 32768.
    EXPECT_FLOAT_EQ(clip->samples()[1], 0.25f);
    std::filesystem::remove(path);
}

TEST(AudioClip, MissingFileIsAContentError) {
    try {
        AudioClip::loadFromFile("content/sounds/no_such_sound.wav");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const ContentError& error) {
        // rfind with position 0 matches only at the start of the text, so whatever follows this
        // beginning is left open.
        EXPECT_EQ(std::string(error.what())
                      .rfind("content/sounds/no_such_sound.wav: cannot read "
                             "the file",
                             0),
                  0u)
            << error.what();
    }
}

}  // namespace
}  // namespace wakeline
