// OrvTools, the host plug-in of the Orvane engine: the host's entry points,
// and the material converter that the shell installs while it is loaded so
// that emitting, mirror-like and transparent materials of imported scenes
// and of the built-in Cornell box become radiosity materials.

#include "host/ClassDesc.h"
#include "host/MaterialConversion.h"
#include "shell/ORV_ShellClasses.h"

#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Installs the converter when the library is loaded and takes it away again
// when the library is unloaded (the host closes a library it refuses).
struct ConverterInstaller {
  ConverterInstaller() { m_Previous = SetMaterialConverter(&Orv_ShellConvertMaterial); }
  ~ConverterInstaller() {
    if (GetMaterialConverter() == &Orv_ShellConvertMaterial) SetMaterialConverter(m_Previous);
  }
  MaterialConverter m_Previous = nullptr;
};

ConverterInstaller theInstaller;

}  // namespace

ORV_EXPORT unsigned OrvHostPluginApiVersion() { return ORV_HOST_PLUGIN_API; }
ORV_EXPORT const char* OrvHostPluginDescription() { return "Orvane Global Illumination Tools"; }
ORV_EXPORT int OrvHostPluginClassCount() { return Orv_ShellClassCount(); }
ORV_EXPORT ClassDesc* OrvHostPluginClassDesc(int i) { return Orv_ShellClassDesc(i); }
