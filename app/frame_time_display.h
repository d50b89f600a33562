#pragma once

#include "app/game_session.h"

namespace wakeline {

class Scene;

// The designers' frame-time display: the scenes carry it switched off; --show-frame-time
// switches on every object with a PerformanceCounter in each scene as it loads.
class FrameTimeDisplay final : public FrameDriver {
  public:
    void beforeFrame(Runtime& runtime) override;
    bool isFinished() const override { return true; }  // never holds a run open

  private:
    const Scene* shownIn_ = nullptr;
};

}  // namespace wakeline
