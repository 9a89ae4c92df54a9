#pragma once
// ORV_ThreadPool: a fixed set of worker threads that run the parts of one job
// at a time. Run(count, part) calls part(i) once for every i in [0, count),
// spread over the workers and the calling thread, and returns when every part
// has ended. Which thread runs a part is not fixed: a part writes only data
// of its own, and the caller combines the parts in their order, so a result
// never depends on the number of threads.
//
// A Run called from inside a part, or while another thread's job runs, runs
// its parts on the calling thread in order: the pool never waits for itself.
// An exception thrown by a part is thrown again by Run once every started
// part has ended (the first one, when several throw).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ORV_Thread;

class ORV_ThreadPool {
 public:
  // threads counts the calling thread: threads - 1 workers are started;
  // values below 1 count as 1 (no workers).
  explicit ORV_ThreadPool(int threads);
  ~ORV_ThreadPool();
  ORV_ThreadPool(const ORV_ThreadPool&) = delete;
  ORV_ThreadPool& operator=(const ORV_ThreadPool&) = delete;

  int GetThreadCount() const { return m_ThreadCount; }
  void Run(int32_t count, const std::function<void(int32_t)>& part);

  // The machine's hardware threads (at least 1).
  static int MachineThreads();

 private:
  void WorkerLoop();
  // Waits for a job newer than seen and joins it (part is null when it
  // ended before this worker woke); false when the pool stops.
  bool TakeJob(uint64_t& seen, const std::function<void(int32_t)>*& part, int32_t& count);
  // Takes parts of the current job until none is left.
  void RunParts(const std::function<void(int32_t)>& part, int32_t count);

  const int m_ThreadCount;
  std::vector<std::unique_ptr<ORV_Thread>> m_Workers;
  std::mutex m_RunLock;  // one job at a time
  std::mutex m_Lock;     // guards the job's set-up, m_Inside, m_Error and m_Stop
  std::condition_variable m_Wake;
  std::condition_variable m_Done;
  const std::function<void(int32_t)>* m_Part = nullptr;
  int32_t m_Count = 0;
  // Parts are claimed and ended without the lock: a shot runs many short
  // jobs, and every thread taking the lock for every part costs more than
  // the parts.
  std::atomic<int32_t> m_Next{0};
  std::atomic<int32_t> m_Left{0};  // parts not yet ended
  int32_t m_Inside = 0;            // workers still inside the current job
  std::atomic<uint64_t> m_Job{0};  // raised for every job, so waiting workers see a new one
  bool m_Stop = false;
  std::exception_ptr m_Error;
};
