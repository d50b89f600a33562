#pragma once

#include <cstdint>
#include <string_view>

namespace wakeline {

// CRC-32 as used by zip and PNG (reflected polynomial 0xEDB88320, initial and final value
// 0xFFFFFFFF), so a saved file can be checked by hand with any common crc32 tool. It catches every
// single-byte change and every burst of up to 32 flipped bits.
std::uint32_t crc32(std::string_view bytes);

}  // namespace wakeline
