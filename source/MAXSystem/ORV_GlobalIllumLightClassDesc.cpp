/*
 * Gives the host's class directory a factory for the light: the host reads the identity from the
 * descriptor and calls Create for new instances.
 */
#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "host/ClassDesc.h"

namespace {

class ORV_GlobalIllumLightDesc : public ClassDesc {
 public:
  int IsPublic() override { return 0; }
  // The cast to ReferenceTarget* comes before the conversion to void*, because a void* may only be
  // cast back to the type it was made from.
  void* Create(bool) override { return static_cast<ReferenceTarget*>(new ORV_GlobalIllumLight()); }
  const char* ClassName() override { return "Global Illum"; }
  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  Class_ID ClassID() override { return ORV_GLOBALILLUMLIGHTCLASSID; }
  const char* Category() override { return "Quenfor Graphics"; }
  bool OkToCreate() override { return true; }
};

ORV_GlobalIllumLightDesc orv_GlobalIllumLightDesc;

}  // namespace

ClassDesc* Orv_GlobalIllumLightClassDesc() { return &orv_GlobalIllumLightDesc; }
