#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace wakeline {

// A timed sequence: a C++20 coroutine started by a behaviour (Behaviour::startRoutine).
//   Routine StartEngine() { co_await waitSeconds(0.75f); StartGame = true; }
// It runs at once up to its first wait. A wait of S seconds begun in frame k resumes in the
// timed-sequence stage of the first later frame whose accumulated game (or real) time since the
// wait began is at least S; nextFrame() resumes in the next frame's timed-sequence stage.
enum class WaitKind { none, gameSeconds, realSeconds, nextFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::none;
    double seconds = 0;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest wait{};
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = request; }
    void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double gameSeconds) {
    return {{WaitKind::gameSeconds, gameSeconds}};
}
inline WaitAwaiter waitRealSeconds(double realSeconds) {
    return {{WaitKind::realSeconds, realSeconds}};
}
inline WaitAwaiter nextFrame() {
    return {{WaitKind::nextFrame, 0}};
}

}  // namespace wakeline
