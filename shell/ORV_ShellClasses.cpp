/*
 * Publishes the plug-in's classes to the host by index and decides which standard materials become
 * radiosity materials. The two shell classes share one descriptor template, whose static instances
 * live as long as the library; the other descriptors come from the engine library.
 */
#include "shell/ORV_ShellClasses.h"

#include <algorithm>

#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"
#include "MAXSystem/ORV_Renderer.h"
#include "MAXSystem/ORV_VertexColorMod.h"
#include "host/ClassDesc.h"
#include "host/StdMat.h"
#include "shell/ORV_RadiosityMtl.h"
#include "shell/ORV_RadiosityTex.h"

namespace {

// Descriptor of a shell class made with new T; instances travel as the
// ReferenceTarget* the host turns them back into.
template <class T>
class ShellDesc : public ClassDesc {
 public:
  ShellDesc(const char* name, SClass_ID sc) : m_Name(name), m_Super(sc) {}
  int IsPublic() override { return 1; }
  // The conversion to ReferenceTarget* must come before void*, which forgets the type: the host
  // casts back to ReferenceTarget*, and a base's address may differ from the object's.
  void* Create(bool) override { return static_cast<void*>(static_cast<ReferenceTarget*>(new T)); }
  const char* ClassName() override { return m_Name; }
  SClass_ID SuperClassID() override { return m_Super; }
  Class_ID ClassID() override { return T::GetClassID(); }
  const char* Category() override { return "Orvane"; }

 private:
  const char* m_Name;
  SClass_ID m_Super;
};

ShellDesc<ORV_RadiosityMtl> theMtlDesc("Radiosity Material", MATERIAL_CLASS_ID);
ShellDesc<ORV_RadiosityTex> theTexDesc("Radiosity Texture", TEXMAP_CLASS_ID);

float Brightest(const Color& c) { return std::max({c.r, c.g, c.b}); }

}  // namespace

ClassDesc* Orv_RadiosityMtlClassDesc() { return &theMtlDesc; }
ClassDesc* Orv_RadiosityTexClassDesc() { return &theTexDesc; }

// Must equal the number of cases in Orv_ShellClassDesc: 5 stands for indices 0 to 4.
int Orv_ShellClassCount() { return 5; }

ClassDesc* Orv_ShellClassDesc(int i) {
  switch (i) {
    case 0: return Orv_GlobalIllumLightClassDesc();
    case 1: return Orv_GetVertexColorClassDesc();
    case 2: return Orv_GetRenderClassDesc();
    case 3: return Orv_RadiosityMtlClassDesc();
    case 4: return Orv_RadiosityTexClassDesc();
    default: return nullptr;
  }
}

Mtl* Orv_ShellConvertMaterial(Mtl* mtl) {
  // Only the plain standard material: derived classes have their own idea.
  if (!mtl || mtl->ClassID() != StdMat::GetClassID()) return nullptr;
  // A matching class ID does not prove the C++ type, so the cast is checked as well.
  auto* standard = dynamic_cast<StdMat*>(mtl);
  if (!standard) return nullptr;
  const bool emits = Brightest(standard->GetEmission()) > 0.0f;
  const bool mirrors = Brightest(standard->GetReflectivity()) > 0.0f;
  const bool transmits = standard->GetOpacity() < 1.0f;
  // A material with only diffuse properties gives null.
  if (!emits && !mirrors && !transmits) return nullptr;
  return ORV_RadiosityMtl::FromStdMat(*standard);
}
