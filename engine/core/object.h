#pragma once

#include "engine/core/handle.h"

namespace wakeline {

// Base of everything a handle can name: scene objects and their components.
class Object {
  public:
    Object() : id_(ObjectRegistry::add(this)) {}
    virtual ~Object() { ObjectRegistry::remove(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

template <class T>
Handle<T>::Handle(T* target)
    : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}

template <class T>
T* Handle<T>::get() const {
    // The static type was checked when the handle was made; the slot can only hold that object.
    return static_cast<T*>(ObjectRegistry::find(id_));
}

}  // namespace wakeline
