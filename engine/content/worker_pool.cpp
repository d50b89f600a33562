/*
 * Worker threads share one task queue and a stop flag, both guarded by the mutex; the condition
 * variable wakes them when either changes. Stopping does not drop queued work, since a worker
 * leaves only once the queue is empty.
 */
#include "engine/content/worker_pool.h"

#include <utility>

namespace wakeline {

WorkerPool::WorkerPool(std::size_t threadCount) {
    threads_.reserve(threadCount);
    try {
        for (std::size_t thread = 0; thread < threadCount; ++thread) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (...) {
        // The system refused a thread: the ones already started must not outlive the pool.
        stopAndJoin();
        // A constructor that throws gets no destructor call, and destroying a joinable std::thread
        // terminates the program, hence the join first.
        throw;
    }
}

WorkerPool::~WorkerPool() {
    stopAndJoin();
}

void WorkerPool::stopAndJoin() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) {
            return;  // stopping, and nothing is left to run
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Released while the task runs, so that other workers can take tasks and the task itself
        // may post more.
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace wakeline
