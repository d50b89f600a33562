#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// The ride's pause: the pause button (or Escape, the phone's back key) freezes the game (time
// scale 0) and holds its sound until resume is pressed. The button shows only while the ride runs
// and nothing else has frozen the game (a lesson panel); the panel shows while paused.
class PauseControl final : public Behaviour {
  public:
    Handle<GameObject> PauseButton;
    Handle<GameObject> PausePanel;

    static void reflect(TypeBuilder<PauseControl>& type);

    void Pause();
    void Resume();
    bool isPaused() const { return paused_; }

  protected:
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    // The ride runs and nothing else holds the game still.
    bool canPause() const;
    void holdSound(bool held);

    bool paused_ = false;
    float timeScaleBefore_ = 1;
};

}  // namespace wakeline
