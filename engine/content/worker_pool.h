#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wakeline {

// A few threads that run posted tasks in the order they were posted. Started once and kept:
// a thread per batch of work costs a thread creation, a stack and an allocator heap each time.
// Tasks must not throw.
class WorkerPool {
  public:
    explicit WorkerPool(std::size_t threadCount);
    // Runs every task still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> task);
    std::size_t threadCount() const { return threads_.size(); }

  private:
    void work();
    void stopAndJoin();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // last, so they start once everything above exists
};

}  // namespace wakeline
