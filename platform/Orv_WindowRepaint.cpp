/*
 * Maps windows to shared repaint functions under one lock. Orv_RepaintWindow takes a share of the
 * function, lets go of the lock and calls it.
 */
#include "platform/Orv_WindowRepaint.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

using Handler = std::shared_ptr<const std::function<void()>>;

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::map<ORV_WindowHandle, Handler>& Handlers() {
  static std::map<ORV_WindowHandle, Handler> handlers;
  return handlers;
}

}  // namespace

void Orv_SetRepaintHandler(ORV_WindowHandle window, std::function<void()> handler) {
  if (!window) return;
  if (!handler) {
    // Called before the lock is taken here, because the removal takes it itself.
    Orv_RemoveRepaintHandler(window);
    return;
  }
  auto shared = std::make_shared<const std::function<void()>>(std::move(handler));
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handlers()[window] = std::move(shared);
}

void Orv_RemoveRepaintHandler(ORV_WindowHandle window) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handlers().erase(window);
}

bool Orv_RepaintWindow(ORV_WindowHandle window) {
  Handler handler;
  {
    std::lock_guard<std::mutex> guard(HandlerLock());
    auto found = Handlers().find(window);
    if (found == Handlers().end()) return false;
    // This share keeps the function alive while it runs, even if it replaces or removes its own
    // entry.
    handler = found->second;
  }
  (*handler)();
  return true;
}
