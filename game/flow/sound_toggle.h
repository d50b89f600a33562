#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Text;

// The menu's sound switch: Toggle turns all of the game's sound off or on again, and the choice
// is saved under its own key, so it holds across scenes and runs. Label shows "SOUND ON" or
// "SOUND OFF".
class SoundToggle final : public Behaviour {
  public:
    static constexpr const char* onText = "SOUND ON";
    static constexpr const char* offText = "SOUND OFF";

    Handle<Text> Label;

    static void reflect(TypeBuilder<SoundToggle>& type);

    void Toggle();

  protected:
    void awake() override;

  private:
    void apply(bool soundOff);
};

}  // namespace wakeline
