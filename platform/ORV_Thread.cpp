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
  // On Linux the nice value is per thread: the highest for this thread
  // alone. The calculation's threads wait at every part's end for the
  // slowest one, so a slice taken from any of them costs the whole step;
  // at 19 the thread still gets a little time on a busy machine (the idle
  // policy would let it starve, and a window waiting for its drawing hang).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}
