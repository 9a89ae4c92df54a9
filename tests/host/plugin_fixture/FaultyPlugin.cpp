// Plug-ins that go wrong in one way each, for the loading tests. The build
// compiles this file once per ORV_FIXTURE_* kind:
//   WRONG_VERSION  every entry point, but another version of the interface
//   NO_ENTRY       a shared library without the class entry points
//   BAD_COUNT      a negative class count
//   THROWS         throws while describing its classes
//   MIXED          one good class beside a null descriptor, a descriptor
//                  without a name and one that repeats the host's own
//                  triangle-mesh identity

#include <stdexcept>

#include "host/ClassDesc.h"
#include "host/TriObject.h"

#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class FixtureDesc : public ClassDesc {
 public:
  FixtureDesc(const char* name, Class_ID id) : m_Name(name), m_Id(id) {}
  int IsPublic() override { return 0; }
  void* Create(bool) override {
    TriObject* t = CreateNewTriObject();
    t->mesh.setNumVerts(3);
    return t;
  }
  const char* ClassName() override { return m_Name; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return m_Id; }
  const char* Category() override { return "Orvane Tests"; }
  bool OkToCreate() override { return false; }

 private:
  const char* m_Name;
  Class_ID m_Id;
};

FixtureDesc theGood("Fixture Triangle", Class_ID(0x7e57b0c5, 0x10));
FixtureDesc theNameless(nullptr, Class_ID(0x7e57b0c5, 0x11));
FixtureDesc theImpostor("Fixture Impostor", triObjectClassID);

}  // namespace

ORV_EXPORT const char* OrvHostPluginDescription() { return "Orvane host faulty test plug-in"; }

#if !defined(ORV_FIXTURE_NO_ENTRY)

ORV_EXPORT unsigned OrvHostPluginApiVersion() {
#if defined(ORV_FIXTURE_WRONG_VERSION)
  return ORV_HOST_PLUGIN_API + 1;
#else
  return ORV_HOST_PLUGIN_API;
#endif
}

ORV_EXPORT int OrvHostPluginClassCount() {
#if defined(ORV_FIXTURE_BAD_COUNT)
  return -1;
#elif defined(ORV_FIXTURE_MIXED)
  return 4;
#else
  return 1;
#endif
}

ORV_EXPORT ClassDesc* OrvHostPluginClassDesc(int i) {
#if defined(ORV_FIXTURE_THROWS)
  (void)i;
  throw std::runtime_error("fixture failure");
#elif defined(ORV_FIXTURE_MIXED)
  switch (i) {
    case 0: return &theGood;
    case 2: return &theNameless;
    case 3: return &theImpostor;
    default: return nullptr;
  }
#else
  return i == 0 ? &theGood : nullptr;
#endif
}

#endif
