#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/reflect/operation_binding.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Calls its bound operations every time its object is enabled, so a panel can start work when it
// shows (the loading screen starts its load this way).
class EnableBinding final : public Behaviour {
  public:
    std::vector<OperationBinding> onEnabled;

    static void reflect(TypeBuilder<EnableBinding>& type);

  protected:
    void onEnable() override;
};

}  // namespace wakeline
