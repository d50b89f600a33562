#include "game/flow/stack_handler.h"

#include "engine/core/runtime.h"
#include "engine/reflect/instantiate.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/image.h"

namespace wakeline {

void StackHandler::reflect(TypeBuilder<StackHandler>& type) {
    type.field("UIImage", &StackHandler::UIImage)
        .field("TempSpawn", &StackHandler::TempSpawn)
        .operation("StartSpawn", &StackHandler::StartSpawn);
}

void StackHandler::StartSpawn() {
    if (TempSpawn) {
        return;
    }
    TempSpawn = true;
    startRoutine(SpawnImage());
}

Routine StackHandler::SpawnImage() {
    // Real time: a stack touched just before a tutorial freezes the game still pays out.
    co_await waitRealSeconds(spawnDelayRealSeconds);
    if (UIImage) {
        const Canvas* canvas = findActiveCanvas(runtime());
        GameObject& coin =
            instantiate(UIImage->gameObject(), canvas ? &canvas->transform() : nullptr);
        if (const Camera* camera = Camera::main()) {
            // A widget's world position is its pivot in screen pixels.
            const Vector3 screen = camera->worldToScreenPoint(transform().position());
            coin.transform().setPosition({screen.x, screen.y, 0});
        }
    }
    runtime().destroy(gameObject());
}

}  // namespace wakeline
