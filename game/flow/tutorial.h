#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// A trigger volume on the tutorial course: the first time a hit zone of the rider passes
// through, the game freezes (time scale 0) and the tutorial panel shows until it is dismissed.
class Tutorial : public Behaviour {
  public:
    Handle<GameObject> UI;      // the panel to show
    bool StopTutorial = false;  // this trigger has fired

    static void reflect(TypeBuilder<Tutorial>& type);

    void Stop();
    // Bound to the control that dismisses the panel.
    void ReStart();

  protected:
    void onTriggerBegin(Collider& other) override;
};

}  // namespace wakeline
