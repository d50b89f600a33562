/*
 * Turns the bytes of a WAV file into interleaved float samples. decodeWav walks the chunk list
 * once and notes where the first format and data chunks lie; readFormat then judges the format,
 * and only after that are the samples converted. Reads that could run past the end go through
 * ByteReader's check, which puts the file name and byte offset into the ContentError it throws, so
 * damaged input ends in a message and not in a partial result.
 */
#include "engine/audio/wav_decoder.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/content_error.h"

namespace wakeline {

namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatExtensible = 0xFFFE;
// Rates outside this range are not sound but a damaged header.
constexpr std::uint32_t lowestSampleRate = 1000;
constexpr std::uint32_t highestSampleRate = 384000;

// Where a chunk lies in the file, not a copy of it: id views the file's own bytes, so a Chunk must
// not outlive them.
struct Chunk {
    std::string_view id;
    std::size_t offset = 0;  // of the chunk header, for messages
    std::size_t payloadOffset = 0;
    std::size_t payloadSize = 0;
};

// A bounds-checked little-endian view of the file; every read names its place when it fails.
class ByteReader {
  public:
    // `name` must outlive the reader.
    ByteReader(std::span<const std::byte> bytes, const std::string& name)
        : bytes_(bytes), name_(name) {}

    [[noreturn]] void fail(std::size_t offset, const std::string& cause) const {
        throw ContentError(name_ + ": at byte " + std::to_string(offset) + ": " + cause);
    }

    std::size_t size() const { return bytes_.size(); }

    // Low byte first: the bytes 44 AC (hex) give 0xAC44, which is 44100.
    std::uint16_t u16(std::size_t offset) const {
        require(offset, 2);
        return static_cast<std::uint16_t>(byteAt(offset) | byteAt(offset + 1) << 8);
    }

    std::uint32_t u32(std::size_t offset) const {
        require(offset, 4);
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2))
                                                             << 16;
    }

    std::span<const std::byte> bytes(std::size_t offset, std::size_t length) const {
        require(offset, length);
        return bytes_.subspan(offset, length);
    }

    // The four characters are viewed in place and have no terminating zero. The trailing space
    // belongs to an id such as "fmt ".
    std::string_view fourCc(std::size_t offset) const {
        require(offset, 4);
        return {reinterpret_cast<const char*>(bytes_.data() + offset), 4};
    }

  private:
    void require(std::size_t offset, std::size_t length) const {
        // The offset is compared first so that the subtraction cannot wrap below zero; adding
        // offset and length instead could overflow.
        if (offset > bytes_.size() || bytes_.size() - offset < length) {
            fail(offset, "file ends after " + std::to_string(bytes_.size()) + " bytes, expected " +
                             std::to_string(length) + " bytes here");
        }
    }

    unsigned byteAt(std::size_t offset) const { return std::to_integer<unsigned>(bytes_[offset]); }

    std::span<const std::byte> bytes_;
    const std::string& name_;
};

struct Format {
    std::uint16_t channelCount = 0;
    std::uint32_t sampleRate = 0;
};

// Errors are reported at the chunk's header, not at the single field. The caller gets a Format
// only for 16-bit PCM with one or two channels and a rate within the limits.
Format readFormat(const ByteReader& file, const Chunk& chunk) {
    const std::size_t at = chunk.offset;
    const std::size_t fields = chunk.payloadOffset;
    // The last plain field, bits per sample, ends at byte 14 + 2 = 16.
    if (chunk.payloadSize < 16) {
        file.fail(at, "'fmt ' chunk holds " + std::to_string(chunk.payloadSize) +
                          " bytes, expected at least 16");
    }
    std::uint16_t formatTag = file.u16(fields);
    if (formatTag == formatExtensible) {
        if (chunk.payloadSize < 26) {
            file.fail(at, "extensible 'fmt ' chunk holds " + std::to_string(chunk.payloadSize) +
                              " bytes, expected at least 26");
        }
        // The sub-format GUID begins with the plain format tag.
        formatTag = file.u16(fields + 24);
    }
    if (formatTag != formatPcm) {
        file.fail(at, "not PCM: format tag " + std::to_string(formatTag) + ", expected 1");
    }
    Format format;
    format.channelCount = file.u16(fields + 2);
    format.sampleRate = file.u32(fields + 4);
    const std::uint16_t blockAlign = file.u16(fields + 12);
    const std::uint16_t bitsPerSample = file.u16(fields + 14);
    if (bitsPerSample != 16) {
        file.fail(at, "not PCM 16-bit: " + std::to_string(bitsPerSample) + " bits per sample");
    }
    if (format.channelCount == 0) {
        file.fail(at, "zero channels");
    }
    if (format.channelCount > 2) {
        file.fail(
            at, std::to_string(format.channelCount) + " channels, expected 1 (mono) or 2 (stereo)");
    }
    if (format.sampleRate < lowestSampleRate || format.sampleRate > highestSampleRate) {
        file.fail(at, "absurd sample rate " + std::to_string(format.sampleRate) + " Hz, expected " +
                          std::to_string(lowestSampleRate) + " to " +
                          std::to_string(highestSampleRate));
    }
    // One frame holds a 16-bit sample per channel: 2 bytes for mono, 4 for stereo. decodeWav
    // divides the data up on that assumption, so a padded layout is refused.
    if (blockAlign != format.channelCount * 2) {
        file.fail(at, "block align " + std::to_string(blockAlign) + ", expected " +
                          std::to_string(format.channelCount * 2) + " for " +
                          std::to_string(format.channelCount) + " channel(s) of 16 bits");
    }
    return format;
}

}  // namespace

DecodedWav decodeWav(std::span<const std::byte> bytes, const std::string& nameForMessages) {
    const ByteReader file(bytes, nameForMessages);
    // The size test comes first so that a very short file is reported as no WAV file, not as a
    // failed read at byte 8.
    if (file.size() < 12 || file.fourCc(0) != "RIFF" || file.fourCc(8) != "WAVE") {
        file.fail(0, "not a RIFF/WAVE file");
    }
    // The RIFF size field is ignored: writers that stream often leave it wrong, and every chunk
    // is checked against the real end of the file instead.
    std::optional<Chunk> formatChunk;
    std::optional<Chunk> dataChunk;
    std::size_t offset = 12;
    // After an odd last chunk without its pad byte the offset lands one past the end, which simply
    // ends the loop: a 5-byte payload at 44 moves it to 50 in a file of 49 bytes.
    while (offset < file.size()) {
        Chunk chunk;
        chunk.offset = offset;
        chunk.id = file.fourCc(offset);
        const std::uint32_t declaredSize = file.u32(offset + 4);
        const std::size_t payloadStart = offset + 8;
        // The u32 read has proved that the 8 header bytes are present, so payloadStart is at most
        // the file size and the subtraction cannot wrap.
        if (declaredSize > file.size() - payloadStart) {
            file.fail(offset, "truncated chunk '" + std::string(chunk.id) + "': declares " +
                                  std::to_string(declaredSize) + " bytes, " +
                                  std::to_string(file.size() - payloadStart) + " remain");
        }
        chunk.payloadOffset = payloadStart;
        chunk.payloadSize = declaredSize;
        // The first chunk of each kind counts; later ones and chunks with other ids are skipped
        // over.
        if (chunk.id == "fmt " && !formatChunk) {
            formatChunk = chunk;
        } else if (chunk.id == "data" && !dataChunk) {
            dataChunk = chunk;
        }
        // Chunks are padded to an even size; the pad byte of the last chunk is often missing.
        offset = payloadStart + declaredSize + (declaredSize & 1u);
    }
    if (!formatChunk) {
        file.fail(12, "no 'fmt ' chunk");
    }
    if (!dataChunk) {
        file.fail(12, "no 'data' chunk");
    }
    // Read after the walk, so the two chunks may come in either order.
    const Format format = readFormat(file, *formatChunk);
    const std::size_t frameBytes = format.channelCount * 2u;
    // frameBytes is 2 or 4 here, never 0, since readFormat let the channel count pass. Ten bytes
    // of stereo leave a remainder of 2 and are refused.
    if (dataChunk->payloadSize % frameBytes != 0) {
        file.fail(dataChunk->offset, "'data' chunk holds " +
                                         std::to_string(dataChunk->payloadSize) +
                                         " bytes, not a whole number of " +
                                         std::to_string(frameBytes) + "-byte frames");
    }

    DecodedWav decoded;
    decoded.sampleRate = static_cast<int>(format.sampleRate);
    decoded.channelCount = format.channelCount;
    // The chunk's bounds were checked as it was read, so the samples convert in one plain loop
    // (which the compiler vectorises) instead of a checked read each.
    const std::span<const std::byte> payload =
        file.bytes(dataChunk->payloadOffset, dataChunk->payloadSize);
    decoded.samples.resize(payload.size() / 2);
    float* const samples = decoded.samples.data();
    for (std::size_t index = 0; index < decoded.samples.size(); ++index) {
        // The cast to 16 bits brings the sign back: FF FF (hex) is 65535 as unsigned and -1 as a
        // sample.
        const auto sample =
            static_cast<std::int16_t>(std::to_integer<unsigned>(payload[index * 2]) |
                                      std::to_integer<unsigned>(payload[index * 2 + 1]) << 8);
        samples[index] = static_cast<float>(sample) / 32768.0f;
    }
    return decoded;
}

}  // namespace wakeline
