#pragma once

#include <array>
#include <cstddef>

#include "engine/math/same_bits.h"

namespace wakeline {

// A value a behaviour works out from a few numbers every frame, kept until one of the numbers
// changes to the bit: the steering pivot turns to the same slider angle, and a spinner by the
// same step, frame after frame. The work must depend on the inputs alone; then the kept value is
// bit for bit what working it out again would give.
template <class Value, std::size_t inputCount>
class KeptResult {
  public:
    using Inputs = std::array<float, inputCount>;

    // The value of work() for these inputs: work() runs only when they differ from the last.
    template <class Work>
    const Value& get(const Inputs& inputs, Work work) {
        if (!taken_ || !sameBits(inputs, inputs_)) {
            value_ = work();
            inputs_ = inputs;
            taken_ = true;
        }
        return value_;
    }

  private:
    Value value_{};
    Inputs inputs_{};
    bool taken_ = false;
};

}  // namespace wakeline
