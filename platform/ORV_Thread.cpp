#include "platform/ORV_Thread.h"

#include <sys/resource.h>
#include <unistd.h>

bool ORV_Thread::Start(std::function<void()> fn) {
  if (m_Running.load()) return false;
  Join();
  m_Running.store(true);
  m_Thread = std::thread([this, fn = std::move(fn)] {
    fn();
    m_Running.store(false);
  });
  return true;
}

void ORV_Thread::Join() {
  if (m_Thread.joinable()) m_Thread.join();
}

void Orv_SetBackgroundPriority() {
  // On Linux the nice value is per thread: a higher one for this thread alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}
