#include "interface/ORV_ProgressPreview.h"

#include <atomic>

namespace {
// Installed by the part that draws the preview; read whenever the dialog opens.
std::atomic<ORV_ProgressPreviewFactory*> g_PreviewFactory{nullptr};
}  // namespace

ORV_ProgressPreviewFactory* Orv_SetProgressPreviewFactory(ORV_ProgressPreviewFactory* factory) {
  return g_PreviewFactory.exchange(factory);
}

ORV_ProgressPreviewFactory* Orv_GetProgressPreviewFactory() { return g_PreviewFactory.load(); }
