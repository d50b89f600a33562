// Feeds arbitrary bytes to the saved-progress reader. Whatever it accepts must survive being
// written out and read again unchanged; whatever it refuses must come with a line and a cause.
// Nothing may crash, hang or raise a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/storage/progress_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const wakeline::ProgressParseResult parsed = wakeline::parseProgress(bytes);
    if (parsed.error) {
        if (parsed.error->line < 1 || parsed.error->cause.empty() || !parsed.values.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const wakeline::ProgressParseResult again =
        wakeline::parseProgress(wakeline::formatProgress(parsed.values));
    if (again.error || again.values != parsed.values) {
        __builtin_trap();
    }
    return 0;
}
