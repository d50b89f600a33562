#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Text;

// A text on the result panel that shows the coins this ride collected, Prefix followed by the
// count in the "00" format (the ride's coin counter of GameHandler), kept up every frame.
class RideCoinsLabel final : public Behaviour {
  public:
    Handle<Text> Label;
    std::string Prefix = "+";

    static void reflect(TypeBuilder<RideCoinsLabel>& type);

  protected:
    void update() override;

  private:
    // Prefix and count as last formatted: the count changes a few times a ride.
    std::string shown_;
    std::string shownPrefix_;
    int shownCount_ = 0;
    bool formatted_ = false;
};

}  // namespace wakeline
