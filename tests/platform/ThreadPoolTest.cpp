/*
 * Checks that a pool splits a job into numbered parts, runs each once and returns from Run when
 * they have ended. The tests read results straight after Run without further waiting, so they
 * depend on that guarantee. They also cover back-to-back jobs, nested runs, exceptions and thread
 * counts below one.
 */
#include "platform/ORV_ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPoolTest, EveryPartRunsExactlyOnceOnAnyThreadCount) {
  for (int threads : {1, 2, 7}) {
    ORV_ThreadPool pool(threads);
    // Covers an empty job, jobs with fewer parts than the 7 threads, and one with far more.
    for (int32_t count : {0, 1, 5, 300}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      pool.Run(count, [&](int32_t i) { runs[static_cast<size_t>(i)].fetch_add(1); });
      for (int32_t i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << threads << " " << i;
    }
  }
}

TEST(ThreadPoolTest, ManyShortJobsInARowEachRunEveryPartOnce) {
  // Workers that wake late for one job, or still leave it when the next
  // begins, must never run a part of the wrong job or miss one.
  ORV_ThreadPool pool(8);
  std::vector<int> runs(64);
  for (int job = 0; job < 3000; ++job) {
    // Goes from 2 to 64 and starts over: job 0 has 2 parts, job 62 has 64, job 63 has 2 again. The
    // sharp drop would expose a worker still holding the larger job.
    const int32_t count = 2 + job % 63;
    std::fill(runs.begin(), runs.end(), 0);
    std::atomic<int> total{0};
    pool.Run(count, [&](int32_t i) {
      ++runs[static_cast<size_t>(i)];  // each part alone writes its own
      total.fetch_add(1, std::memory_order_relaxed);
    });
    ASSERT_EQ(total.load(), count) << job;
    // Entries from count upwards must stay 0; a 1 there would be a part of an earlier, larger job.
    for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)], i < count ? 1 : 0) << job << " " << i;
  }
}

TEST(ThreadPoolTest, PartsSpreadOverMoreThanOneThread) {
  ORV_ThreadPool pool(4);
  std::mutex lock;
  std::set<std::thread::id> ids;
  std::atomic<int> waiting{0};
  // Each of the first parts waits until four have started, so four threads must take part.
  pool.Run(4, [&](int32_t) {
    // With fewer than four threads taking part, this wait would never end, so a failure shows as a
    // hang.
    waiting.fetch_add(1);
    while (waiting.load() < 4) std::this_thread::yield();
    std::lock_guard<std::mutex> guard(lock);
    ids.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(ids.size(), 4u);
}

TEST(ThreadPoolTest, ARunInsideAPartRunsOnTheCallingThreadInOrder) {
  ORV_ThreadPool pool(3);
  std::vector<std::vector<int32_t>> orders(6);
  pool.Run(6, [&](int32_t i) {
    const std::thread::id outer = std::this_thread::get_id();
    // The inner run stays on the thread of its outer part, so each list has a single writer and
    // needs no lock, and its order is fixed.
    pool.Run(4, [&](int32_t k) {
      EXPECT_EQ(std::this_thread::get_id(), outer);
      orders[static_cast<size_t>(i)].push_back(k);
    });
  });
  for (const auto& order : orders) EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ThreadPoolTest, APartsExceptionReachesTheCallerAfterTheOtherPartsEnd) {
  ORV_ThreadPool pool(4);
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.Run(50,
                        [&](int32_t i) {
                          if (i == 7) throw std::runtime_error("part failed");
                          ended.fetch_add(1);
                        }),
               std::runtime_error);
  // Of 50 parts only number 7 throws, so the other 49 must have finished before the exception
  // arrives here.
  EXPECT_EQ(ended.load(), 49);
  // The pool still works afterwards.
  std::atomic<int> after{0};
  pool.Run(10, [&](int32_t) { after.fetch_add(1); });
  EXPECT_EQ(after.load(), 10);
}

TEST(ThreadPoolTest, ThreadCountsBelowOneMeanTheCallingThreadAlone) {
  ORV_ThreadPool pool(-3);
  EXPECT_EQ(pool.GetThreadCount(), 1);
  const std::thread::id caller = std::this_thread::get_id();
  pool.Run(3, [&](int32_t) { EXPECT_EQ(std::this_thread::get_id(), caller); });
  EXPECT_GE(ORV_ThreadPool::MachineThreads(), 1);
}

}  // namespace
