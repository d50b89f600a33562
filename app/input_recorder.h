#pragma once

#include <string>

#include "engine/input/input_event.h"

namespace wakeline {

class Input;

// Writes every input event the engine applies, at the frame it took effect, as input-script
// lines ("frame 120 pointer down 540 960"). Playing the recording before the same frames gives
// the same events, and so the same run.
class InputRecorder {
  public:
    void attach(Input& input);
    const std::string& text() const { return text_; }

    // One event as a script line.
    static std::string formatEvent(int frame, const InputEvent& event);

  private:
    std::string text_ = "# recorded by wakeline --record\n";
};

}  // namespace wakeline
