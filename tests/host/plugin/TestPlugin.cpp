// A small plug-in for the plug-in loading tests: one public geometry class.

#include "host/ClassDesc.h"
#include "host/TriObject.h"

namespace {

class TestBoxDesc : public ClassDesc {
 public:
  int IsPublic() override { return 1; }
  // The pointer leaves as void*, so the caller must cast it back to TriObject. The 8 vertices are
  // what the loading test looks for.
  void* Create(bool) override {
    TriObject* t = CreateNewTriObject();
    t->mesh.setNumVerts(8);
    return t;
  }
  const char* ClassName() override { return "Test Box"; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  // The loading test finds the class by these same numbers; change them in both places.
  Class_ID ClassID() override { return Class_ID(0x7e57b0c5, 0x1); }
  const char* Category() override { return "Orvane Tests"; }
};

// Static, because the host is handed its address and may use it after the entry point returns.
TestBoxDesc theDesc;

}  // namespace

extern "C" {
__attribute__((visibility("default"))) unsigned OrvHostPluginApiVersion() { return ORV_HOST_PLUGIN_API; }
__attribute__((visibility("default"))) const char* OrvHostPluginDescription() { return "Orvane host test plug-in"; }
__attribute__((visibility("default"))) int OrvHostPluginClassCount() { return 1; }
// With a class count of 1, index 0 is the one valid index; others give null.
__attribute__((visibility("default"))) ClassDesc* OrvHostPluginClassDesc(int i) { return i == 0 ? &theDesc : nullptr; }
}
