#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Lets a button take a panel off the screen: "Close" deactivates `panel` (its own object when
// none is set). The ad loading overlay closes itself this way; nothing in the ad manager hides it.
class PanelCloser final : public Behaviour {
  public:
    Handle<GameObject> panel;

    static void reflect(TypeBuilder<PanelCloser>& type);

    void Close();
};

}  // namespace wakeline
