#include "engine/ui/canvas_list.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_roles.h"

namespace wakeline {
namespace {

// Appends the key that sorts like a depth-first walk: the scene's place among the loaded scenes,
// then the sibling index of every ancestor from the root down.
void appendDrawingOrderKey(const Canvas& canvas, const std::vector<Scene*>& scenes,
                           std::vector<int>& keys) {
    const std::size_t begin = keys.size();
    for (const Transform* at = &canvas.transform(); at != nullptr; at = at->parent()) {
        keys.push_back(at->siblingIndex());
    }
    const Scene* scene = &canvas.gameObject().scene();
    keys.push_back(
        static_cast<int>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.end());
}

bool hasCanvasAbove(const Canvas& canvas) {
    for (const Transform* at = canvas.transform().parent(); at != nullptr; at = at->parent()) {
        if (holdsCanvas(at->gameObject())) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CanvasList::add(Canvas& canvas) {
    Handle<Canvas> handle(&canvas);
    if (std::find(canvases_.begin(), canvases_.end(), handle) == canvases_.end()) {
        canvases_.push_back(handle);
    }
}

void CanvasList::remove(Canvas& canvas) {
    Handle<Canvas> handle(&canvas);
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), handle), canvases_.end());
}

std::vector<Canvas*> CanvasList::outermostInDrawingOrder(const Runtime& runtime) const {
    keys_.clear();
    keyed_.clear();
    const std::vector<Scene*> scenes = runtime.loadedScenes();
    for (const Handle<Canvas>& handle : canvases_) {
        Canvas* canvas = handle.get();
        if (canvas == nullptr || !canvas->gameObject().activeInHierarchy() ||
            hasCanvasAbove(*canvas)) {
            continue;
        }
        const Scene* scene = &canvas->gameObject().scene();
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
            continue;  // a template's canvas, never drawn
        }
        const std::size_t begin = keys_.size();
        appendDrawingOrderKey(*canvas, scenes, keys_);
        keyed_.push_back(Keyed{canvas, begin, keys_.size()});
    }
    const auto keyOf = [this](const Keyed& keyed) {
        return std::span<const int>(keys_).subspan(keyed.keyBegin, keyed.keyEnd - keyed.keyBegin);
    };
    std::sort(keyed_.begin(), keyed_.end(), [&](const Keyed& a, const Keyed& b) {
        const auto keyA = keyOf(a);
        const auto keyB = keyOf(b);
        return std::lexicographical_compare(keyA.begin(), keyA.end(), keyB.begin(), keyB.end());
    });
    std::vector<Canvas*> result;
    result.reserve(keyed_.size());
    for (const Keyed& keyed : keyed_) {
        result.push_back(keyed.canvas);
    }
    return result;
}

Canvas* CanvasList::firstActive(const Runtime& runtime) const {
    // Few canvases are live at once: the earliest scene holding one decides, and only when it
    // holds several is that scene's object list read to see which came first.
    const std::vector<Scene*> scenes = runtime.loadedScenes();
    std::size_t firstScene = scenes.size();
    std::vector<const GameObject*> inFirstScene;
    for (const Handle<Canvas>& handle : canvases_) {
        const Canvas* canvas = handle.get();
        if (canvas == nullptr || !canvas->gameObject().activeInHierarchy()) {
            continue;
        }
        const Scene* scene = &canvas->gameObject().scene();
        const auto place = static_cast<std::size_t>(std::find(scenes.begin(), scenes.end(), scene) -
                                                    scenes.begin());
        if (place == scenes.size() || place > firstScene) {
            continue;  // a template's canvas, or one behind an earlier scene's
        }
        if (place < firstScene) {
            firstScene = place;
            inFirstScene.clear();
        }
        const GameObject* object = &canvas->gameObject();
        if (std::find(inFirstScene.begin(), inFirstScene.end(), object) == inFirstScene.end()) {
            inFirstScene.push_back(object);
        }
    }
    if (inFirstScene.empty()) {
        return nullptr;
    }
    const GameObject* first = inFirstScene.front();
    if (inFirstScene.size() > 1) {
        // From the back: a scene builds its interface after its world, so its canvases sit near
        // the end. The last of them met is the first in creation order.
        const auto& objects = scenes[firstScene]->objects();
        std::size_t seen = 0;
        for (auto at = objects.rbegin(); at != objects.rend() && seen < inFirstScene.size(); ++at) {
            if (std::find(inFirstScene.begin(), inFirstScene.end(), at->get()) !=
                inFirstScene.end()) {
                first = at->get();
                ++seen;
            }
        }
    }
    // An object with two canvases answers with its first, as a walk would.
    return first->getComponent<Canvas>();
}

Canvas* findActiveCanvas(const Runtime& runtime) {
    if (const auto* list = runtime.system<CanvasList>()) {
        return list->firstActive(runtime);
    }
    return runtime.findObjectOfType<Canvas>();
}

}  // namespace wakeline
