/*
 * Computes a checksum one byte at a time, using a table built at compile time that replaces eight
 * single-bit steps per byte.
 */
#include "engine/storage/crc32.h"

#include <array>

namespace wakeline {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrc32Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        std::uint32_t remainder = byte;
        for (int bit = 0; bit < 8; ++bit) {
            remainder = (remainder & 1u) != 0 ? (remainder >> 1) ^ 0xEDB88320u : remainder >> 1;
        }
        table[byte] = remainder;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crc32Table = makeCrc32Table();

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char character : bytes) {
        // The low byte selects the table entry while the upper 24 bits move down.
        crc = crc32Table[(crc ^ static_cast<unsigned char>(character)) & 0xFFu] ^ (crc >> 8);
    }
    // Empty input skips the loop and gives 0.
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace wakeline
