#include "interface/ORV_ProgressView.h"

#include <atomic>

namespace {
// Installed once by the front end; read whenever a dialog opens.
std::atomic<ORV_ProgressViewFactory*> g_ViewFactory{nullptr};
}  // namespace

ORV_ProgressViewFactory* Orv_SetProgressViewFactory(ORV_ProgressViewFactory* factory) {
  return g_ViewFactory.exchange(factory);
}

ORV_ProgressViewFactory* Orv_GetProgressViewFactory() { return g_ViewFactory.load(); }
