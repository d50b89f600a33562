#pragma once

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// The plain popup of the menu and shop panels: starts the panel's "Close" animation and hides the
// panel, with no dimming layer and no sound. The panel's own object carries the animation
// controller; its "Close" clip is expected to call Close when it ends.
class Popup final : public Behaviour {
  public:
    static void reflect(TypeBuilder<Popup>& type);

    // "Open" -> "Close" at once; nothing else.
    void PopupClose();
    // Deactivates the panel.
    void Close();
};

}  // namespace wakeline
