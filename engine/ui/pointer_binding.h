#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/reflect/operation_binding.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/pointer_target.h"

namespace wakeline {

// Calls bound operations when the pointer goes down on its widget and when that press ends
// (wherever the pointer is then): a control that acts while it is held.
class PointerBinding final : public Behaviour, public PointerTarget {
  public:
    std::vector<OperationBinding> onPointerDown;
    std::vector<OperationBinding> onPointerUp;

    static void reflect(TypeBuilder<PointerBinding>& type);

    unsigned pointerEvents() const override;
    void handlePointerDown(const PointerEvent& event) override;
    void handlePointerUp(const PointerEvent& event) override;

  protected:
    void awake() override;
};

}  // namespace wakeline
