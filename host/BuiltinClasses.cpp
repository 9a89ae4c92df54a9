#include "host/BuiltinClasses.h"

#include <functional>

#include "host/BitmapTex.h"
#include "host/ClassDirectory.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "host/MultiMtl.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

namespace {

class BuiltinDesc : public ClassDesc {
 public:
  BuiltinDesc(const char* name, SClass_ID sc, Class_ID cid, std::function<void*()> make)
      : m_Name(name), m_Super(sc), m_ID(cid), m_Make(std::move(make)) {}
  int IsPublic() override { return 1; }
  void* Create(bool) override { return m_Make(); }
  const char* ClassName() override { return m_Name; }
  SClass_ID SuperClassID() override { return m_Super; }
  Class_ID ClassID() override { return m_ID; }
  const char* Category() override { return "Standard"; }

 private:
  const char* m_Name;
  SClass_ID m_Super;
  Class_ID m_ID;
  std::function<void*()> m_Make;
};

}  // namespace

void RegisterBuiltinClasses(ClassDirectory& dir) {
  static BuiltinDesc descs[] = {
      {"Mesh", GEOMOBJECT_CLASS_ID, triObjectClassID, [] { return static_cast<void*>(CreateNewTriObject()); }},
      {"Camera", CAMERA_CLASS_ID, GenCamera::GetClassID(), [] { return static_cast<void*>(new GenCamera); }},
      {"Omni", LIGHT_CLASS_ID, GenLight::OmniClassID(), [] { return static_cast<void*>(new GenLight(OMNI_LGT)); }},
      {"Spot", LIGHT_CLASS_ID, GenLight::SpotClassID(), [] { return static_cast<void*>(new GenLight(SPOT_LGT)); }},
      {"Direct", LIGHT_CLASS_ID, GenLight::DirClassID(), [] { return static_cast<void*>(new GenLight(DIRECT_LGT)); }},
      {"Standard", MATERIAL_CLASS_ID, StdMat::GetClassID(), [] { return static_cast<void*>(new StdMat); }},
      {"Multi Material", MATERIAL_CLASS_ID, MultiMtl::GetClassID(), [] { return static_cast<void*>(new MultiMtl); }},
      {"Bitmap", TEXMAP_CLASS_ID, BitmapTex::GetClassID(), [] { return static_cast<void*>(new BitmapTex); }},
  };
  for (BuiltinDesc& d : descs) dir.Add(&d);
}
