#pragma once

#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/common/collectible.h"

namespace wakeline {

class Image;

// A collectible stack on the course: the first touch of a hit zone turns it into a coin image
// on the interface (which credits the coin), 0.05 s of real time later, and removes the stack.
class StackHandler : public Collectible {
  public:
    Handle<Image> UIImage;   // the coin image template; carries UIPosition
    bool TempSpawn = false;  // already turning into a coin

    static constexpr double spawnDelayRealSeconds = 0.05;

    static void reflect(TypeBuilder<StackHandler>& type);

    void StartSpawn() override;

  private:
    Routine SpawnImage();
};

}  // namespace wakeline
