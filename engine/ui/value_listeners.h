#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/reflect/operation_binding.h"

namespace wakeline {

class Runtime;

// The change notification of a value control (slider, scrollbar): content bindings and C++
// listeners, called in that order with the new value. A binding without an argument whose
// operation takes a float is called with the new value; any other binding is called as bound.
class ValueListeners {
  public:
    using Listener = std::function<void(float value)>;

    // Returns an id for remove().
    int add(Listener listener);
    void remove(int id);

    void notify(float value, const std::vector<OperationBinding>& bindings,
                const Runtime& runtime) const;

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace wakeline
