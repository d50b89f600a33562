#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace wakeline {

class Behaviour;
class GameObject;
struct Time;

// Timed sequences, repeating timers and delayed destruction, resumed in frame stage 6.
// Waits compare accumulated clock time with a small tolerance, so that 75 frames of 1/30 s
// count as the 2.5 s they are.
class Scheduler {
  public:
    static constexpr double toleranceSeconds = 1e-6;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void start(Behaviour& owner, Routine routine, const Time& time);
    void stopRoutines(const Behaviour& owner);
    void stopRoutinesOf(const GameObject& object);
    void invokeRepeating(Behaviour& owner, std::function<void()> action, float delaySeconds,
                         float periodSeconds, const Time& time);
    void cancelInvoke(const Behaviour& owner);
    void destroyLater(GameObject& object, float delaySeconds, const Time& time);

    // Frame stage 6. Returns the objects whose delayed destruction is due.
    std::vector<Handle<GameObject>> runDue(const Time& time);

    std::size_t routineCount() const;
    std::size_t timerCount() const;

  private:
    struct RoutineEntry {
        Routine::Handle coroutine;
        Handle<Behaviour> owner;
        const GameObject* ownerObject;
        int startFrame;  // the frame in which the current wait began
        double waitStart;
        bool running = false;
        bool dead = false;
    };
    struct TimerEntry {
        Handle<Behaviour> owner;
        std::function<void()> action;
        double nextDue;
        double period;
        bool cancelled = false;
    };
    struct DestroyEntry {
        Handle<GameObject> object;
        double due;
    };
    void resume(RoutineEntry& entry, const Time& time);
    bool isDue(const RoutineEntry& entry, const Time& time) const;
    void markDead(RoutineEntry& entry);
    // Removes the ended routines and cancelled timers, unless entries are being run.
    void sweep();

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<TimerEntry> timers_;
    std::vector<DestroyEntry> destroys_;
    int depth_ = 0;  // > 0 while entries are being run: removals are deferred to sweep()
    // A routine ended or a timer was cancelled since the last sweep. Every object destroyed or
    // deactivated asks for a sweep, and most have nothing to sweep.
    bool sweepDue_ = false;
};

}  // namespace wakeline
