#include "platform/ORV_Thread.h"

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
