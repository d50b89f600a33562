#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>

namespace wakeline {

class Component;

// Frees a component, except an object's transform, which lives inside its object and goes with
// it.
struct ComponentDelete {
    void operator()(Component* component) const;
};
using OwnedComponent = std::unique_ptr<Component, ComponentDelete>;

// The components of one object in the order they were added. The first few are held in place, so
// that an object with a transform and one or two more (most of a level's) allocates nothing for
// its list; more move to the heap, doubling.
class OwnedComponents {
  public:
    OwnedComponents() = default;
    // Frees from the last to the first, so a component's destructor may still read those added
    // before it.
    ~OwnedComponents() {
        while (!empty()) {
            pop_back();
        }
    }
    OwnedComponents(const OwnedComponents&) = delete;
    OwnedComponents& operator=(const OwnedComponents&) = delete;

    const OwnedComponent* begin() const { return data_; }
    const OwnedComponent* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const OwnedComponent& operator[](std::size_t index) const {
        assert(index < size_ && "component index out of range");
        return data_[index];
    }
    const OwnedComponent& front() const { return (*this)[0]; }

    void push_back(OwnedComponent component) {
        if (size_ == capacity_) {
            grow();
        }
        data_[size_++] = std::move(component);
    }
    void pop_back() {
        assert(size_ > 0 && "no component to remove");
        data_[--size_].reset();
    }

  private:
    static constexpr std::size_t heldInPlace = 3;
    void grow();

    // Entries from size_ on are empty.
    std::array<OwnedComponent, heldInPlace> inPlace_{};
    std::unique_ptr<OwnedComponent[]> onHeap_;
    OwnedComponent* data_ = inPlace_.data();
    std::size_t size_ = 0;
    std::size_t capacity_ = heldInPlace;
};

}  // namespace wakeline
