#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/reflect/operation_binding.h"

namespace wakeline {

class Runtime;

// The change notification of a value control (slider, scrollbar): the content bindings, each
// called with its own bound argument, then the C++ listeners with the new value.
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
