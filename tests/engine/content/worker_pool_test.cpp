/*
 * Checks that a worker pool runs every posted task before its destructor returns, in posting order
 * on one thread, and on no more threads than it was given. Each test posts from an inner block,
 * whose end destroys the pool, and reads the results only after that.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/content/worker_pool.h"

namespace wakeline {
namespace {

// The browser build without threads never starts a pool.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "this build has no threads"
#else
#define SKIP_WITHOUT_THREADS() static_cast<void>(0)
#endif

TEST(WorkerPoolTest, OneThreadRunsTasksInTheOrderPostedAndAllOfThemBeforeItGoes) {
    SKIP_WITHOUT_THREADS();
    std::vector<int> order;  // only the pool's thread writes it until the pool is gone
    {
        WorkerPool pool(1);
        for (int task = 0; task < 100; ++task) {
            pool.post([&order, task] { order.push_back(task); });
        }
    }
    // Stops the test on a wrong size, because the loop below indexes up to 99.
    ASSERT_EQ(order.size(), 100u);
    for (int task = 0; task < 100; ++task) {
        EXPECT_EQ(order[static_cast<std::size_t>(task)], task);
    }
}

TEST(WorkerPoolTest, TasksPostedInBatchesRunOnTheSameFewThreads) {
    SKIP_WITHOUT_THREADS();
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> runs{0};
    {
        WorkerPool pool(2);
        EXPECT_EQ(pool.threadCount(), 2u);
        for (int batch = 0; batch < 20; ++batch) {
            for (int task = 0; task < 5; ++task) {
                // The captured locals are declared before the pool's block, so they outlive its
                // threads.
                pool.post([&] {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                    ++runs;
                });
            }
        }
    }
    EXPECT_EQ(runs.load(), 100);
    // An upper bound, since one thread may happen to take all the tasks.
    EXPECT_LE(threads.size(), 2u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "never on the posting thread";
}

}  // namespace
}  // namespace wakeline
