#pragma once
// A worker thread that runs one function and can be asked whether it still runs
// and waited for. Destroying a thread object waits for its function to end.

#include <atomic>
#include <functional>
#include <thread>

class ORV_Thread {
 public:
  ORV_Thread() = default;
  ~ORV_Thread() { Join(); }
  ORV_Thread(const ORV_Thread&) = delete;
  ORV_Thread& operator=(const ORV_Thread&) = delete;

  // Starts fn on a new thread; false when this object's previous thread still runs.
  bool Start(std::function<void()> fn);
  // True from Start until the function has returned.
  bool IsRunning() const { return m_Running.load(); }
  // Waits for the function to end; nothing when no thread was started.
  void Join();

 private:
  std::thread m_Thread;
  std::atomic<bool> m_Running{false};
};

// Lowers the calling thread's scheduling priority below the process's other
// threads (work that must not slow the calculation, such as the preview's
// drawing). Threads it starts afterwards inherit the lower priority.
void Orv_SetBackgroundPriority();
