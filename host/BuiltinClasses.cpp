/*
 * Adds a descriptor for each of the host's own classes to the class directory. A descriptor ties a
 * name, superclass id and class id to a small function that makes a new instance, so one
 * descriptor type serves them all. The three lights share a C++ class and differ in class id and
 * in the type passed to the constructor.
 */
#include "host/BuiltinClasses.h"

#include <functional>

#include "host/BitmapTex.h"
#include "host/ClassDirectory.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "host/IDerivedObject.h"
#include "host/MultiMtl.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

namespace {

// Instances travel as void*; they are made from a ReferenceTarget* so that
// users may turn them back into one.
void* Made(ReferenceTarget* t) { return static_cast<void*>(t); }

class BuiltinDesc : public ClassDesc {
 public:
  BuiltinDesc(const char* name, SClass_ID sc, Class_ID cid, std::function<void*()> make)
      : m_Name(name), m_Super(sc), m_ID(cid), m_Make(std::move(make)) {}
  int IsPublic() override { return 1; }
  // The flag is ignored. Cast the result to ReferenceTarget* before any derived type, since a cast
  // from void* does not adjust the pointer.
  void* Create(bool) override { return m_Make(); }
  const char* ClassName() override { return m_Name; }
  SClass_ID SuperClassID() override { return m_Super; }
  Class_ID ClassID() override { return m_ID; }
  const char* Category() override { return "Standard"; }

 private:
  // Held as a bare pointer, so the text must outlive the descriptor; string literals do.
  const char* m_Name;
  SClass_ID m_Super;
  Class_ID m_ID;
  std::function<void*()> m_Make;
};

}  // namespace

void RegisterBuiltinClasses(ClassDirectory& dir) {
  // Static because the directory is handed the addresses of these elements, which must stay valid
  // after this function returns.
  static BuiltinDesc descs[] = {
      {"Mesh", GEOMOBJECT_CLASS_ID, triObjectClassID, [] { return Made(CreateNewTriObject()); }},
      {"Camera", CAMERA_CLASS_ID, GenCamera::GetClassID(), [] { return Made(new GenCamera); }},
      {"Omni", LIGHT_CLASS_ID, GenLight::OmniClassID(), [] { return Made(new GenLight(OMNI_LGT)); }},
      {"Spot", LIGHT_CLASS_ID, GenLight::SpotClassID(), [] { return Made(new GenLight(SPOT_LGT)); }},
      {"Direct", LIGHT_CLASS_ID, GenLight::DirClassID(), [] { return Made(new GenLight(DIRECT_LGT)); }},
      {"Standard", MATERIAL_CLASS_ID, StdMat::GetClassID(), [] { return Made(new StdMat); }},
      {"Multi Material", MATERIAL_CLASS_ID, MultiMtl::GetClassID(), [] { return Made(new MultiMtl); }},
      {"Modified Object", GEN_DERIVOB_CLASS_ID, IDerivedObject::GetClassID(), [] { return Made(new IDerivedObject); }},
      {"Bitmap", TEXMAP_CLASS_ID, BitmapTex::GetClassID(), [] { return Made(new BitmapTex); }},
  };
  for (BuiltinDesc& d : descs) dir.Add(&d);
}
