#pragma once

#include <cstddef>
#include <string>

#include "engine/core/component_list.h"
#include "engine/core/engine_system.h"

namespace wakeline {

class ParticleSystem;

// Steps every particle system on an active object once per frame, after the timed sequences, in
// the order they became active: by the frame's game time, or its real time for a system set to
// unscaled time. At time scale 0 the others stand still.
class ParticleSystemUpdater final : public EngineSystem {
  public:
    std::string_view name() const override { return "ParticleSystemUpdater"; }
    FrameStage stage() const override { return FrameStage::particles; }
    // Systems add themselves when their object becomes active and remove themselves after.
    void add(ParticleSystem& system) { systems_.add(system); }
    void remove(ParticleSystem& system) { systems_.remove(system); }
    std::size_t systemCount() const { return systems_.size(); }
    // Live particles of every system after the last frame's step.
    std::size_t particleCount() const { return particleCount_; }

    void afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

    std::string reportName() const override { return "particles"; }
    void report(nlohmann::json& section) const override;

  private:
    ComponentList<ParticleSystem> systems_;
    std::size_t particleCount_ = 0;
};

}  // namespace wakeline
