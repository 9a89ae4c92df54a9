#pragma once
// A critical section: a lock the owning thread may take again (re-entrant), as
// the system's solve, render, trace and environment locks need.

#include <mutex>

class ORV_CriticalSection {
 public:
  void Enter() { m_Mutex.lock(); }
  bool TryEnter() { return m_Mutex.try_lock(); }
  void Leave() { m_Mutex.unlock(); }

 private:
  std::recursive_mutex m_Mutex;
};

// Holds a critical section for the lifetime of the guard, so every exit path
// releases it.
class ORV_Lock {
 public:
  explicit ORV_Lock(ORV_CriticalSection& section) : m_Section(section) { m_Section.Enter(); }
  ~ORV_Lock() { m_Section.Leave(); }
  ORV_Lock(const ORV_Lock&) = delete;
  ORV_Lock& operator=(const ORV_Lock&) = delete;

 private:
  ORV_CriticalSection& m_Section;
};
