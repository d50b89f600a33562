// Feeds arbitrary bytes to the input-script parser. A script it accepts must read back as the
// same actions once written out line by line (what the recorder relies on); one it refuses must
// say so with a ContentError. Nothing may crash, hang or raise a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "engine/core/content_error.h"

namespace {

bool sameAction(const wakeline::ScriptAction& left, const wakeline::ScriptAction& right) {
    return left.timing == right.timing && left.seconds == right.seconds &&
           left.frame == right.frame && left.verb == right.verb && left.target == right.target &&
           left.phase == right.phase && left.value == right.value &&
           left.point.x == right.point.x && left.point.y == right.point.y &&
           left.finger == right.finger;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    wakeline::InputScript script;
    try {
        script = wakeline::parseInputScript(text, "fuzz.script");
    } catch (const wakeline::ContentError&) {
        return 0;
    }
    std::string written;
    for (const wakeline::ScriptAction& action : script.actions) {
        written += wakeline::formatScriptAction(action) + "\n";
    }
    const wakeline::InputScript again = wakeline::parseInputScript(written, "again.script");
    if (again.actions.size() != script.actions.size()) {
        __builtin_trap();
    }
    for (std::size_t index = 0; index < script.actions.size(); ++index) {
        if (!sameAction(script.actions[index], again.actions[index])) {
            __builtin_trap();
        }
    }
    return 0;
}
