/*
 * Runs coroutines, repeating timers and delayed destructions against the frame clocks. start()
 * runs a routine up to its first wait; runDue() later resumes those whose wait is over, calls the
 * timers that are due and hands back the objects to destroy. Stopping or cancelling only marks an
 * entry, and sweep() erases marked entries once depth_ is back to 0, so a routine or action may
 * stop itself or others while the lists are being walked.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace wakeline {

namespace {

// Real-time waits go on while the time scale is 0; game-time waits stand still.
double clockFor(WaitKind kind, const Time& time) {
    return kind == WaitKind::realSeconds ? time.unscaledTime : time.time;
}

}  // namespace

// release() handed the raw coroutine handles to this class, so frames still suspended have to be
// destroyed here.
Scheduler::~Scheduler() {
    for (auto& entry : routines_) {
        if (entry->coroutine) {
            entry->coroutine.destroy();
        }
    }
}

void Scheduler::start(Behaviour& owner, Routine routine, const Time& time) {
    Routine::Handle coroutine = routine.release();
    if (!coroutine) {
        return;
    }
    // Each entry has its own allocation, so the reference resume() holds stays valid when the
    // routine starts another one and the vector grows.
    routines_.push_back(std::make_unique<RoutineEntry>(
        RoutineEntry{coroutine, Handle<Behaviour>(&owner), &owner.gameObject(), 0, 0}));
    resume(*routines_.back(), time);
    sweep();
}

void Scheduler::resume(RoutineEntry& entry, const Time& time) {
    ++depth_;
    entry.running = true;
    entry.coroutine.resume();
    entry.running = false;
    --depth_;
    if (entry.coroutine.done()) {
        markDead(entry);
        return;
    }
    // Read only after the coroutine has suspended, since the wait belongs to the suspension just
    // reached. Its clock starts now, not when the previous wait fell due.
    const WaitRequest& wait = entry.coroutine.promise().wait;
    entry.startFrame = time.frameCount;
    entry.waitStart = clockFor(wait.kind, time);
}

// A wait of 0.5 s begun at 2.0 in frame 7 is due once its clock reaches 2.5, give or take the
// tolerance. A wait of 0 s still holds until frame 8.
bool Scheduler::isDue(const RoutineEntry& entry, const Time& time) const {
    if (time.frameCount <= entry.startFrame) {
        return false;  // never in the frame the wait began
    }
    const WaitRequest& wait = entry.coroutine.promise().wait;
    switch (wait.kind) {
        case WaitKind::gameSeconds:
        case WaitKind::realSeconds:
            return clockFor(wait.kind, time) - entry.waitStart + toleranceSeconds >= wait.seconds;
        case WaitKind::nextFrame:
        case WaitKind::none:
            return true;
    }
    return true;
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    for (auto& entry : routines_) {
        if (entry->owner.get() == &owner) {
            markDead(*entry);
        }
    }
    sweep();
}

// Ends the routines of every behaviour on the object. ownerObject is only compared, never
// dereferenced, so it may outlive the object.
void Scheduler::stopRoutinesOf(const GameObject& object) {
    for (auto& entry : routines_) {
        if (entry->ownerObject == &object) {
            markDead(*entry);
        }
    }
    sweep();
}

void Scheduler::markDead(RoutineEntry& entry) {
    entry.dead = true;
    sweepDue_ = true;
}

void Scheduler::invokeRepeating(Behaviour& owner, std::function<void()> action, float delaySeconds,
                                float periodSeconds, const Time& time) {
    // At time 3 with delay 1 and period 0.5 the calls fall due at 4, 4.5, 5 and so on. A negative
    // delay counts as 0.
    timers_.push_back(TimerEntry{Handle<Behaviour>(&owner), std::move(action),
                                 time.time + std::max(0.0f, delaySeconds),
                                 static_cast<double>(periodSeconds)});
}

void Scheduler::cancelInvoke(const Behaviour& owner) {
    for (TimerEntry& timer : timers_) {
        if (timer.owner.get() == &owner) {
            timer.cancelled = true;
            sweepDue_ = true;
        }
    }
}

void Scheduler::destroyLater(GameObject& object, float delaySeconds, const Time& time) {
    destroys_.push_back(DestroyEntry{Handle<GameObject>(&object), time.time + delaySeconds});
}

std::vector<Handle<GameObject>> Scheduler::runDue(const Time& time) {
    // Routines started while this runs are appended and wait for a later frame.
    const std::size_t routineCount = routines_.size();
    for (std::size_t index = 0; index < routineCount; ++index) {
        // Sweeps are held off while a routine runs, so indices below routineCount keep their
        // entries throughout this loop.
        RoutineEntry& entry = *routines_[index];
        if (entry.dead || !entry.owner) {
            markDead(entry);
            continue;
        }
        if (isDue(entry, time)) {
            resume(entry, time);
        }
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t index = 0; index < timerCount; ++index) {
        // Copy what the call needs: the action may add timers and move the vector.
        auto due = [&] {
            const TimerEntry& timer = timers_[index];
            return !timer.cancelled && timer.owner && time.time + toleranceSeconds >= timer.nextDue;
        };
        int callsThisFrame = 0;
        // Catches up after a long frame: with nextDue 1.0, period 0.25 and the clock at 1.6, the
        // action runs for 1.0, 1.25 and 1.5, and nextDue ends at 1.75. Cancelling from inside the
        // action ends the loop.
        while (due()) {
            TimerEntry& timer = timers_[index];
            // A period of zero would call forever; it runs once per frame instead.
            timer.nextDue = timer.period > 0 ? timer.nextDue + timer.period : time.time + 1e-9;
            std::function<void()> action = timer.action;
            ++depth_;
            action();
            --depth_;
            if (++callsThisFrame >= 10000) {
                break;
            }
        }
        if (!timers_[index].owner) {
            timers_[index].cancelled = true;
            sweepDue_ = true;
        }
    }

    std::vector<Handle<GameObject>> dueObjects;
    for (DestroyEntry& entry : destroys_) {
        if (entry.object && time.time + toleranceSeconds >= entry.due) {
            dueObjects.push_back(entry.object);
            // An empty handle marks the entry for the erase below, which also drops entries whose
            // object has already gone.
            entry.object.reset();
        }
    }
    std::erase_if(destroys_, [](const DestroyEntry& entry) { return !entry.object; });
    sweep();
    return dueObjects;
}

void Scheduler::sweep() {
    if (depth_ > 0 || !sweepDue_) {
        return;
    }
    // Cleared before erasing, because the predicate may set it again for an entry that has to
    // wait.
    sweepDue_ = false;
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& entry) {
        if (!entry->dead) {
            return false;
        }
        if (entry->running) {
            sweepDue_ = true;  // goes once it has returned
            return false;
        }
        entry->coroutine.destroy();
        return true;
    });
    std::erase_if(timers_, [](const TimerEntry& timer) { return timer.cancelled; });
}

// Leaves out ended routines that are still waiting for a sweep.
std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& entry) { return !entry->dead; }));
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const TimerEntry& timer) { return !timer.cancelled; }));
}

}  // namespace wakeline
