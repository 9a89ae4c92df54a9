/*
 * Checks the platform layer's lock, thread, background priority and clock with real threads and
 * real waiting. State is shared through atomics or read after a join, so the assertions do not
 * race with the code under test.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ORV_CriticalSection.h"
#include "platform/ORV_Thread.h"
#include "platform/Orv_Clock.h"

TEST(OrvCriticalSection, OwnerMayEnterAgainOthersWait) {
  ORV_CriticalSection section;
  ORV_Lock outer(section);
  {
    ORV_Lock again(section);  // re-entrant for the owning thread
  }
  std::atomic<bool> entered{false};
  std::thread other([&] {
    ORV_Lock hold(section);
    entered = true;
  });
  // Gives the other thread time to reach the lock. A slow start cannot fail the test, since the
  // flag then stays false too.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  section.Leave();  // the outer guard's hold ...
  other.join();
  EXPECT_TRUE(entered.load());
  section.Enter();  // ... taken back so the guard can release it
}

TEST(OrvThread, RunsOnceAtATimeAndReportsRunning) {
  ORV_Thread thread;
  std::atomic<bool> release{false};
  std::atomic<int> runs{0};
  ASSERT_TRUE(thread.Start([&] {
    ++runs;
    while (!release) std::this_thread::yield();
  }));
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_FALSE(thread.Start([&] { ++runs; }));
  // Must come before Join: the first body spins until this flag is set, so joining earlier would
  // hang.
  release = true;
  thread.Join();
  EXPECT_FALSE(thread.IsRunning());
  ASSERT_TRUE(thread.Start([&] { ++runs; }));
  thread.Join();
  // The first and third bodies ran; a wrongly accepted second Start would make it 3.
  EXPECT_EQ(runs.load(), 2);
}

TEST(OrvThread, BackgroundPriorityIsTheLowestAndOnlyTheCallingThreads) {
  // Linux keeps nice values per thread, so the thread id is passed, not the process id.
  const auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  const auto policyOfThisThread = [] {
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy;
  };
  const int before = niceOfThisThread(), policyBefore = policyOfThisThread();
  int inside = 0, policyInside = -1;
  ORV_Thread thread;
  ASSERT_TRUE(thread.Start([&] {
    Orv_SetBackgroundPriority();
    inside = niceOfThisThread();
    policyInside = policyOfThisThread();
  }));
  thread.Join();
  EXPECT_EQ(inside, 19);
  EXPECT_EQ(policyInside, SCHED_IDLE);
  EXPECT_EQ(niceOfThisThread(), before);
  EXPECT_EQ(policyOfThisThread(), policyBefore);
}

TEST(OrvClock, CountsMillisecondsMonotonically) {
  long a = Orv_Clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  long b = Orv_Clock();
  EXPECT_GE(b - a, 30);
  EXPECT_LT(b - a, 5000);
}
