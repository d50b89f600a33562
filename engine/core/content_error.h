#pragma once

#include <stdexcept>
#include <string>

namespace wakeline {

// Bad data from outside the program: a content file, a saved file, an argument. Thrown by loaders
// and caught where the load was asked for, so that a bad file stops that load and never the
// program. The message names the file, the place in it and what was expected versus found, e.g.
// "content/scenes/game.json: /objects/12/components/0/fields/MaxSpeed: expected a number, found
// \"fast\"".
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace wakeline
