#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

namespace wakeline {

class Object;

// Identity of an engine object: a slot in the object registry plus the slot's generation when
// the object took it. Once the object is destroyed the slot's generation moves on, so every id
// (and every handle) that still names it reads as empty.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool operator==(const ObjectId&) const = default;
};

// The table behind every handle. Owned by the process (it is part of the runtime); touched only
// from the main thread.
class ObjectRegistry {
  public:
    static ObjectId add(Object* object);
    static void remove(ObjectId id);
    static Object* find(ObjectId id) {
        if (id.index >= slots_.size()) {
            return nullptr;
        }
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static std::size_t liveCount() { return slots_.size() - freeCount_; }

  private:
    static constexpr std::uint32_t noSlot = 0xFFFFFFFFu;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        // While free: the slot freed before this one (the free slots are taken last freed
        // first); threaded through the table, so freeing and taking a slot allocate nothing.
        std::uint32_t nextFree = noSlot;
    };
    static std::uint32_t addSlot();
    static inline std::vector<Slot> slots_{};
    static inline std::uint32_t firstFree_ = noSlot;
    static inline std::size_t freeCount_ = 0;
};

// A reference held in a field: reads as empty once its target is destroyed, so nothing in the
// game can dangle. T is GameObject, Transform or any component type.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target);  // defined in object.h, where Object is complete

    T* get() const;
    T* operator->() const {
        T* target = get();
        assert(target && "dereferenced an empty handle; test it first");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

  private:
    ObjectId id_{};
};

}  // namespace wakeline
