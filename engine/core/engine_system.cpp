/*
 * Turns a frame stage into its enumerator's spelling with a switch that has no default, which lets
 * a compiler's switch warning point out a stage left without a name.
 */
#include "engine/core/engine_system.h"

namespace wakeline {

std::string_view frameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::input:
            return "input";
        case FrameStage::interface:
            return "interface";
        case FrameStage::physics:
            return "physics";
        case FrameStage::animation:
            return "animation";
        case FrameStage::particles:
            return "particles";
        case FrameStage::audio:
            return "audio";
        case FrameStage::services:
            return "services";
        case FrameStage::render:
            return "render";
        case FrameStage::frameEnd:
            return "frameEnd";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace wakeline
