#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/color.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"

namespace wakeline {

// A popup panel that dims what lies behind it: opening puts a generated full-canvas layer
// ("PopupBackground") directly behind the panel and fades it in, with a sound; closing plays the
// panel's "Close" animation, removes the layer and plays the closing sound. The panel's own
// object carries this, its animation controller (states "Open" and "Close") and an audio source.
// The panel is expected to be a direct child of the object named "Canvas", so that the layer's
// sibling index puts it just behind the panel.
//
// Nothing in code opens or hides the panel: its "Open" clip calls Open as it starts and its
// "Close" clip calls Close when it ends.
class PopupController final : public Behaviour {
  public:
    // The dimming layer's colour (10 of 255 grey at 60 %).
    Color backgroundColor{0.039215688f, 0.039215688f, 0.039215688f, 0.6f};
    std::shared_ptr<Material> UI;
    std::shared_ptr<AudioClip> OpenClip;
    std::shared_ptr<AudioClip> CloseClip;

    static constexpr float openVolume = 0.8f;
    static constexpr float closeVolume = 0.9f;
    // The layer fades in over this much game time.
    static constexpr float fadeSeconds = 0.4f;

    static void reflect(TypeBuilder<PopupController>& type);

    void Open();
    void PopupClose();
    // Deactivates the panel.
    void Close();
    void AddBackground();
    void RemoveBackground();

    // The layer the last AddBackground made; empty before and once it is destroyed.
    const Handle<GameObject>& background() const { return m_background; }

    void reportState(nlohmann::json& out) const override;

  private:
    Handle<GameObject> m_background;
};

}  // namespace wakeline
