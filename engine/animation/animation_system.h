#pragma once

#include <cstddef>
#include <string>

#include "engine/core/component_list.h"
#include "engine/core/engine_system.h"

namespace wakeline {

class Animator;

// Advances every enabled animator once per frame, after the timed sequences and before the late
// per-frame hooks, in the order the animators were enabled: by the frame's game time, or by its
// real time for an animator set to unscaled time.
class AnimationSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "AnimationSystem"; }
    FrameStage stage() const override { return FrameStage::animation; }
    // Animators add themselves when enabled and remove themselves when disabled.
    void add(Animator& animator) { animators_.add(animator); }
    void remove(Animator& animator) { animators_.remove(animator); }
    std::size_t animatorCount() const { return animators_.size(); }

    void afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

    std::string reportName() const override { return "animation"; }
    void report(nlohmann::json& section) const override;

  private:
    ComponentList<Animator> animators_;
};

}  // namespace wakeline
