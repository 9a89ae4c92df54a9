#include "platform/ORV_Thread.h"

#include <pthread.h>
#include <sched.h>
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
  // On Linux the nice value and the policy are per thread: this thread
  // alone takes the idle policy (the scheduler's lowest weight, below that
  // of nice 19) and the highest nice value. The calculation's threads wait
  // at every part's end for the slowest one, so a slice taken from any of
  // them costs the whole step; the idle policy still gives the thread its
  // share of a busy machine, only a smaller one, so a drawing always ends.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}
