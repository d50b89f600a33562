/*
 * Checks that the buffer covers the whole picture, then has stb write it from the last row
 * backwards.
 */
#include "backends/desktop/screenshot.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace wakeline::desktop {

bool writePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> bottomUpRgba, std::string& error) {
    // For 2 by 3 pixels a row is 8 bytes, the last row starts at byte 16 and the stride is -8.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 ||
        bottomUpRgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        error = path.string() + ": no image to write";
        return false;
    }
    // A negative stride from the last row writes the picture the right way up.
    const std::uint8_t* lastRow =
        bottomUpRgba.data() + rowBytes * static_cast<std::size_t>(height - 1);
    // Cleared so that an earlier call's error is not reported as the cause.
    errno = 0;
    if (stbi_write_png(path.string().c_str(), width, height, 4, lastRow,
                       -static_cast<int>(rowBytes)) == 0) {
        error = path.string() + ": cannot write the PNG" +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

}  // namespace wakeline::desktop
