/*
 * Builds and removes the dimming layer of a popup and plays its sounds. Open creates the layer and
 * keeps its handle in m_background; PopupClose starts the panel animation and destroys the layer
 * through that handle, while the panel itself stays active until Close. A missing canvas, audio
 * source or clip skips just the part that needs it.
 */
#include "game/progress/popup_controller.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/popup_animation.h"

namespace wakeline {

namespace {

constexpr const char* backgroundName = "PopupBackground";

}  // namespace

void PopupController::reflect(TypeBuilder<PopupController>& type) {
    type.field("backgroundColor", &PopupController::backgroundColor)
        .field("UI", &PopupController::UI)
        .field("OpenClip", &PopupController::OpenClip)
        .field("CloseClip", &PopupController::CloseClip)
        .operation("Open", &PopupController::Open)
        .operation("PopupClose", &PopupController::PopupClose)
        .operation("Close", &PopupController::Close)
        .operation("AddBackground", &PopupController::AddBackground)
        .operation("RemoveBackground", &PopupController::RemoveBackground);
}

void PopupController::Open() {
    AddBackground();
    if (auto* source = gameObject().getComponent<AudioSource>(); source && OpenClip) {
        source->playOneShot(OpenClip, openVolume);
    }
}

void PopupController::AddBackground() {
    auto texture = std::make_shared<Texture2D>(1, 1);
    // One pixel is enough, since the sprite made from it is stretched over the whole layer.
    texture->setPixel(0, 0, backgroundColor);
    texture->apply();

    GameObject& layer = gameObject().scene().createObject(backgroundName);
    m_background = &layer;
    Image& image = layer.addComponent<Image>();
    image.sprite = Sprite::create(texture, Rect{0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    image.material = UI;
    // The fade has to begin at 0; it raises the renderer's alpha, while the colour's own alpha of
    // 0.6 sits in the texture.
    image.rendererAlpha = 0;
    image.crossFadeAlpha(1, fadeSeconds, false);

    GameObject* canvas = runtime().findObjectByName("Canvas");
    if (canvas == nullptr) {
        // No canvas to dim: the layer stays a root object outside any interface, drawn nowhere,
        // and closing still removes it.
        return;
    }
    RectTransform& rect = ensureRectTransform(layer);
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    layer.transform().setLocalScale({1, 1, 1});
    rect.sizeDelta = ensureRectTransform(*canvas).sizeDelta;
    layer.transform().setParent(&canvas->transform(), false);
    // Taking the panel's index moves the panel up by one: with the panel at 2, the layer becomes 2
    // and the panel 3, so the layer is drawn first.
    layer.transform().setSiblingIndex(transform().siblingIndex());
}

void PopupController::PopupClose() {
    playCloseIfOpen(gameObject());
    // The search by name only decides whether to try; what gets destroyed is the layer in
    // m_background.
    if (runtime().findObjectByName(backgroundName) != nullptr) {
        RemoveBackground();
    }
    // A close right after the opening sound stays silent rather than talking over it.
    if (auto* source = gameObject().getComponent<AudioSource>();
        source && !source->isPlaying() && CloseClip) {
        source->playOneShot(CloseClip, closeVolume);
    }
}

void PopupController::RemoveBackground() {
    // The handle is empty once its layer is destroyed, so a repeated call does nothing.
    if (m_background) {
        runtime().destroy(*m_background);
    }
}

void PopupController::Close() {
    gameObject().setActive(false);
}

void PopupController::reportState(nlohmann::json& out) const {
    out["m_background"] = m_background ? nlohmann::json(m_background->path()) : nullptr;
}

}  // namespace wakeline
