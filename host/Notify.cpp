#include "host/Notify.h"

#include <mutex>
#include <vector>

namespace {

struct Registration {
  NOTIFYPROC proc;
  void* param;
  int code;
  bool operator==(const Registration& o) const { return proc == o.proc && param == o.param && code == o.code; }
};

// The registry is never destroyed: scene objects that unregister from their
// destructors may run during exit, after other static objects are gone.
std::mutex& Lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::vector<Registration>& Registrations() {
  static std::vector<Registration>* r = new std::vector<Registration>;
  return *r;
}

}  // namespace

bool RegisterNotification(NOTIFYPROC proc, void* param, int code) {
  if (!proc) return false;
  std::lock_guard<std::mutex> g(Lock());
  auto& regs = Registrations();
  Registration r{proc, param, code};
  for (const Registration& e : regs)
    if (e == r) return false;
  regs.push_back(r);
  return true;
}

bool UnRegisterNotification(NOTIFYPROC proc, void* param, int code) {
  std::lock_guard<std::mutex> g(Lock());
  auto& regs = Registrations();
  Registration r{proc, param, code};
  for (size_t i = 0; i < regs.size(); ++i)
    if (regs[i] == r) {
      regs.erase(regs.begin() + long(i));
      return true;
    }
  return false;
}

void BroadcastNotification(int code, void* callParam) {
  // Callbacks may register or unregister: call a copy, outside the lock.
  std::vector<Registration> regs;
  {
    std::lock_guard<std::mutex> g(Lock());
    regs = Registrations();
  }
  NotifyInfo info;
  info.intcode = code;
  info.callParam = callParam;
  for (const Registration& r : regs)
    if (r.code == code) r.proc(r.param, &info);
}
