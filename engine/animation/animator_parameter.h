#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace wakeline {

class AnimationGraph;

// A graph parameter named once and looked up again only when the animator it is used with runs
// another graph: behaviours that set a parameter every frame keep one per name and pass it to the
// Animator setters in place of the name. Any number of animators may share one; it follows
// whichever graph it was last used with.
class AnimatorParameter {
  public:
    explicit AnimatorParameter(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

  private:
    friend class Animator;

    std::string name_;
    // The graph index_ belongs to; a weak pointer, so a later graph at the same address is not
    // mistaken for it.
    std::weak_ptr<const AnimationGraph> graph_;
    int index_ = -1;  // into graph_'s parameters, -1 when it has none of that name
};

}  // namespace wakeline
