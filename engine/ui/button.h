#pragma once

#include <vector>

#include "engine/reflect/operation_binding.h"
#include "engine/ui/selectable.h"

namespace wakeline {

// Calls its click bindings when pressed and released on it while interactable.
class Button final : public Selectable {
  public:
    std::vector<OperationBinding> onClick;

    static void reflect(TypeBuilder<Button>& type);

    unsigned pointerEvents() const override;
    void handleClick(const PointerEvent& event) override;
};

}  // namespace wakeline
