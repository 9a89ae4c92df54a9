#include "platform/ORV_ThreadPool.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/ORV_Thread.h"

namespace {
// The pool whose part the current thread runs, if any.
thread_local const ORV_ThreadPool* t_InsidePool = nullptr;
// How many times a worker that ended a job looks for the next one, yielding
// between looks, before it sleeps.
constexpr int kSpinChecks = 200;
}  // namespace

ORV_ThreadPool::ORV_ThreadPool(int threads) : m_ThreadCount(std::max(threads, 1)) {
  for (int i = 1; i < m_ThreadCount; ++i) {
    m_Workers.push_back(std::make_unique<ORV_Thread>());
    m_Workers.back()->Start([this] { WorkerLoop(); });
  }
}

ORV_ThreadPool::~ORV_ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
  }
  m_Wake.notify_all();
  m_Workers.clear();  // joins every worker
}

int ORV_ThreadPool::MachineThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void ORV_ThreadPool::Run(int32_t count, const std::function<void(int32_t)>& part) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> runLock(m_RunLock, std::defer_lock);
  if (m_Workers.empty() || count == 1 || t_InsidePool == this || !runLock.try_lock()) {
    for (int32_t i = 0; i < count; ++i) part(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Part = &part;
    m_Count = count;
    m_Next.store(0, std::memory_order_relaxed);
    m_Left.store(count, std::memory_order_relaxed);
    m_Error = nullptr;
    m_Job.fetch_add(1, std::memory_order_release);
  }
  // Wake only the workers the parts can keep busy.
  const int32_t helpers = std::min<int32_t>(count - 1, static_cast<int32_t>(m_Workers.size()));
  for (int32_t i = 0; i < helpers; ++i) m_Wake.notify_one();
  RunParts(part, count);
  // The last parts end soon after the caller's: it looks a little while
  // before it sleeps.
  for (int spin = 0; spin < kSpinChecks && m_Left.load(std::memory_order_acquire) != 0; ++spin)
    std::this_thread::yield();
  std::unique_lock<std::mutex> lock(m_Lock);
  m_Done.wait(lock, [this] { return m_Left.load(std::memory_order_acquire) == 0 && m_Inside == 0; });
  m_Part = nullptr;
  if (m_Error) std::rethrow_exception(std::exchange(m_Error, nullptr));
}

void ORV_ThreadPool::RunParts(const std::function<void(int32_t)>& part, int32_t count) {
  const ORV_ThreadPool* outer = t_InsidePool;
  t_InsidePool = this;
  for (;;) {
    const int32_t index = m_Next.fetch_add(1, std::memory_order_relaxed);
    if (index >= count) break;
    try {
      part(index);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_Lock);
      if (!m_Error) m_Error = std::current_exception();
    }
    if (m_Left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Under the lock, so the caller cannot miss the wake-up between its
      // check and its wait.
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Done.notify_all();
    }
  }
  t_InsidePool = outer;
}

bool ORV_ThreadPool::TakeJob(uint64_t& seen, const std::function<void(int32_t)>*& part, int32_t& count) {
  // Jobs of a shot follow each other within microseconds: a worker looks
  // for the next one a little while before it sleeps.
  for (int spin = 0; spin < kSpinChecks && m_Job.load(std::memory_order_acquire) == seen; ++spin)
    std::this_thread::yield();
  std::unique_lock<std::mutex> lock(m_Lock);
  m_Wake.wait(lock, [&] { return m_Stop || m_Job.load(std::memory_order_relaxed) != seen; });
  if (m_Stop) return false;
  seen = m_Job.load(std::memory_order_relaxed);
  // A job that ended before this worker woke is over: nothing to join.
  part = m_Part;
  count = m_Count;
  if (part) ++m_Inside;
  return true;
}

void ORV_ThreadPool::WorkerLoop() {
  uint64_t seen = 0;
  const std::function<void(int32_t)>* part = nullptr;
  int32_t count = 0;
  while (TakeJob(seen, part, count)) {
    if (!part) continue;
    RunParts(*part, count);
    std::lock_guard<std::mutex> lock(m_Lock);
    if (--m_Inside == 0 && m_Left.load(std::memory_order_acquire) == 0) m_Done.notify_all();
  }
}
