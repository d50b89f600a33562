#pragma once

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Cuts its object and everything below it to its rect, for drawing and for pointer hits (the
// viewport of a scroll view).
class RectMask final : public Behaviour {
  public:
    static void reflect(TypeBuilder<RectMask>& type);

  protected:
    void awake() override;
};

}  // namespace wakeline
