/*
 * Switches on the objects holding a PerformanceCounter once when the active scene changes; the
 * remembered scene pointer lets the frames between return at once.
 */
#include "app/frame_time_display.h"

#include "engine/core/runtime.h"
#include "game/flow/performance_counter.h"

namespace wakeline {

void FrameTimeDisplay::beforeFrame(Runtime& runtime) {
    const Scene* scene = runtime.scenes().activeScene();
    if (scene == nullptr || scene == shownIn_) {
        return;
    }
    shownIn_ = scene;
    for (const auto& object : scene->objects()) {
        if (object->getComponent<PerformanceCounter>() != nullptr) {
            object->setActive(true);
        }
    }
}

}  // namespace wakeline
