#include "platform/ORV_ThreadPool.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/ORV_Thread.h"

namespace {
// The pool whose part the current thread runs, if any.
thread_local const ORV_ThreadPool* t_InsidePool = nullptr;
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
    m_Next = 0;
    m_Running = 0;
    m_Error = nullptr;
    ++m_Job;
  }
  // Wake only the workers the parts can keep busy.
  const int32_t helpers = std::min<int32_t>(count - 1, static_cast<int32_t>(m_Workers.size()));
  for (int32_t i = 0; i < helpers; ++i) m_Wake.notify_one();
  RunParts();
  std::unique_lock<std::mutex> lock(m_Lock);
  m_Done.wait(lock, [this] { return m_Next >= m_Count && m_Running == 0; });
  m_Part = nullptr;
  if (m_Error) std::rethrow_exception(std::exchange(m_Error, nullptr));
}

void ORV_ThreadPool::RunParts() {
  const ORV_ThreadPool* outer = t_InsidePool;
  t_InsidePool = this;
  std::unique_lock<std::mutex> lock(m_Lock);
  while (m_Part && m_Next < m_Count) {
    const int32_t index = m_Next++;
    const std::function<void(int32_t)>& part = *m_Part;
    ++m_Running;
    lock.unlock();
    std::exception_ptr error;
    try {
      part(index);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !m_Error) m_Error = error;
    if (--m_Running == 0 && m_Next >= m_Count) m_Done.notify_all();
  }
  t_InsidePool = outer;
}

void ORV_ThreadPool::WorkerLoop() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_Lock);
      m_Wake.wait(lock, [&] { return m_Stop || m_Job != seen; });
      if (m_Stop) return;
      seen = m_Job;
    }
    RunParts();
  }
}
