#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Text;

// The on-screen frame time and frame rate, "16.7 MS (60 FPS)", from a smoothed unscaled frame
// time that starts at 0 and closes a tenth of the gap each frame.
class PerformanceCounter : public Behaviour {
  public:
    static void reflect(TypeBuilder<PerformanceCounter>& type);

    // "{ms:0.0} MS ({fps:0.} FPS)", halves rounded away from zero.
    static std::string formatFrameTime(float seconds);

    void reportState(nlohmann::json& out) const override;

  protected:
    void update() override;

  private:
    float deltaTime = 0;         // smoothed unscaled frame time, seconds
    Handle<Text> frameRateText;  // set in the scene
};

}  // namespace wakeline
