// The standard-light pass: direct energy from the host's lights, with
// gradient refinement per light.

#include "MAXSystem/ORV_StandardLights.h"

#include <memory>
#include <new>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/Orv_FaceGeometry.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_LightInfo.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/ORV_String.h"
#include "foundation/Orv_HostColor.h"
#include "foundation/Orv_HostValues.h"
#include "foundation/Orv_Triangle.h"
#include "host/INode.h"
#include "host/ObjLightDesc.h"
#include "host/Object.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_SpecularRay.h"
#include "platform/ORV_CriticalSection.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_System.h"

namespace {

// What a pass does with the light that reaches an element corner.
enum class PassMode {
  Energy,    // initial energy of the calculation (and the vertex where the surface asks)
  Vertices,  // only the vertex's exitance, for output that shows direct light
};

// One light's evaluation over the environment.
class LightPass {
 public:
  LightPass(ORV_System* system, ShadeContext* renderSC, LightDesc* desc, const char* name, const ORV_Vector3& position,
            PassMode mode)
      : m_System(system),
        m_Env(system->GetEnvironment()),
        m_Dialog(system->GetProgressDlg()),
        m_Desc(desc),
        m_Name(name),
        m_Position(position),
        m_Context(system, renderSC),
        m_Mode(mode) {}

  // Steps 4 to 7 once. False after a cancel or a failed allocation; refined
  // tells whether the mesh was subdivided (the light must be evaluated again).
  bool Evaluate(bool& refined);

 private:
  bool AllocateWorkArrays();
  void FreeWorkArrays();
  bool AddDirectLight();
  // Corner k of element e of patch f of the instance set up in m_Context.
  void Illuminate(int f, ORV_Patch* patch, ORV_Element* e, int k);
  // Caustic rays from the light towards patch f, when it is specular.
  void SendCaustics(int f, ORV_Patch* patch);
  bool MarkSteepElements();
  void Subdivide();

  ORV_System* m_System;
  ORV_Environment* m_Env;
  ORV_RadProgressDlg* m_Dialog;
  LightDesc* m_Desc;
  const char* m_Name;
  ORV_Vector3 m_Position;  // world space
  ORV_ObjShadeContext m_Context;
  PassMode m_Mode;
  // Copies of the environment's light taken before this light adds to it. They are allocated only
  // while refinement applies, and Subdivide uses them to take the light's contribution back out.
  std::unique_ptr<ORV_Color3[]> m_PatchLight, m_VertexLight;
  // One byte per element, in the order instances, patches, elements. MarkSteepElements and
  // Subdivide must walk the mesh in the same order, because the running index is the only link
  // between a mark and its element. A non-null array also tells Evaluate that refinement is on.
  std::unique_ptr<uint8_t[]> m_Marks;
  int m_PatchCount = 0, m_VertexCount = 0, m_ElementCount = 0;
  bool m_VertexLit = false;
  int m_Polls = 0;
};

// Reads the counts afresh on each evaluation, because a Subdivide in the round before has changed
// the mesh and arrays of the old size would no longer fit.
bool LightPass::AllocateWorkArrays() {
  m_PatchCount = m_Env->NumPatches();
  m_VertexCount = m_Env->NumVertices();
  m_ElementCount = m_Env->NumElements();
  // A count of zero still allocates one entry, so a null pointer here can only mean that the
  // allocation failed.
  m_PatchLight.reset(new (std::nothrow) ORV_Color3[size_t(m_PatchCount > 0 ? m_PatchCount : 1)]);
  m_VertexLight.reset(new (std::nothrow) ORV_Color3[size_t(m_VertexCount > 0 ? m_VertexCount : 1)]);
  // The trailing parentheses zero the marks. MarkSteepElements only ever writes ones, so it relies
  // on this.
  m_Marks.reset(new (std::nothrow) uint8_t[size_t(m_ElementCount > 0 ? m_ElementCount : 1)]());
  if (!m_PatchLight || !m_VertexLight || !m_Marks) return false;
  // The copy has to be taken before AddDirectLight runs; otherwise a restore would keep part of
  // this light and the next round would add it twice.
  Orv_SaveLightInfo(m_Env, m_PatchLight.get(), m_VertexLight.get(), m_PatchCount, m_VertexCount);
  return true;
}

void LightPass::FreeWorkArrays() {
  m_PatchLight.reset();
  m_VertexLight.reset();
  m_Marks.reset();
}

// Expects SetupInstance to have succeeded for the patch's instance and the patch to have a
// surface; AddDirectLight checks both. A missing corner, a failed sample or a light that does not
// reach the point adds nothing.
void LightPass::Illuminate(int f, ORV_Patch* patch, ORV_Element* e, int k) {
  ORV_Vertex* v = e->m_Vertex[k];
  if (!v) return;
  if (!m_Context.SetupSample(f, Orv_Vector3ToMAXPoint3(Orv_GetElementVertexBC(e, k)))) return;
  Color color;
  Point3 dir;
  float cosine = 0.0f, diffuseCoef = 0.0f;
  if (!m_Desc->Illuminate(m_Context, m_Context.Normal(), color, dir, cosine, diffuseCoef)) return;
  // Written as a negated test so that a NaN cosine is rejected along with zero and negative ones.
  if (!(cosine > 0.0f)) return;
  // Lambert: the light a surface receives falls with the cosine between its
  // normal and the direction to the light.
  const ORV_Color3 light = Orv_MAXColorToColor3(color) * cosine;
  ORV_Surface* s = patch->m_Surface;
  if (m_Mode == PassMode::Vertices || (s->m_Flags & ORV_SURFACE_STOREDIRECT)) {
    const int around = v->GetNumElements();
    // Each element around the vertex visits it once, so each adds its share and the sum is an
    // average. With four elements that each see 0.8, every visit adds 0.2 and the vertex ends at
    // 0.8.
    if (around > 0) v->m_Exitance += light / float(around);
    m_VertexLit = true;
  }
  if (m_Mode == PassMode::Vertices) return;
  // Each corner stands for a third of the element, and the element counts by its share of the
  // patch's area. With light 0.9 at all three corners, diffuse 0.5, element area 1 and patch area
  // 4, a corner adds about 0.0375 and the element about 0.1125.
  patch->m_Unshot += light * (Orv_GetSurfaceDiffuse(m_Context) * 0.3333f) * (e->m_Area / patch->m_Area);
}

void LightPass::SendCaustics(int f, ORV_Patch* patch) {
  if (!m_System->m_DoSpecular || !(m_Env->m_Flags & ORV_CRITERIA_SPECULAR)) return;
  if (!(patch->m_Surface->m_Flags & (ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT))) return;
  // The target point is blended from all three corner positions below, so a patch that lacks one
  // cannot be aimed at.
  if (!patch->m_Vertex[0] || !patch->m_Vertex[1] || !patch->m_Vertex[2]) return;
  const int n = m_System->m_SpecularSamples;
  for (int i = 0; i < n; ++i) {
    // The patch centre for one sample, uniform random points for more.
    ORV_Vector3 bc = ORV_CENTERBC;
    if (n > 1) {
      const float u = float(Orv_Rand()) / float(ORV_RAND_MAX);
      const float v = float(Orv_Rand()) / float(ORV_RAND_MAX) * (1.0f - u);
      bc = ORV_Vector3(u, v, 1.0f - u - v);
    }
    if (!m_Context.SetupSample(f, Orv_Vector3ToMAXPoint3(bc))) continue;
    Color color;
    Point3 dir;
    float cosine = 0.0f, diffuseCoef = 0.0f;
    if (!m_Desc->Illuminate(m_Context, m_Context.Normal(), color, dir, cosine, diffuseCoef)) continue;
    const ORV_Vector3 point = patch->m_Vertex[0]->m_Position * bc.x + patch->m_Vertex[1]->m_Position * bc.y +
                              patch->m_Vertex[2]->m_Position * bc.z;
    // The ray starts at the light, not at the patch, and is aimed through the sample point. The
    // direction that Illuminate returned is not used.
    ORV_SpecularRay ray(m_Position, (point - m_Position).Normalized());
    // Dividing by the sample count keeps the total independent of it: with four samples each ray
    // carries a quarter of the light found at its point. A skipped sample is not made up for by
    // the others.
    ray.m_Energy = Orv_MAXColorToColor3(color) * (1.0f / float(n));
    m_System->SpecularRaytrace(ray);
  }
}

bool LightPass::AddDirectLight() {
  const int32_t t = m_System->m_SolutionTime;
  for (ORV_Instance* instance : m_Env->m_Instances) {
    if (!m_Context.SetupInstance(instance->m_ObjectRef, t)) continue;
    // The patch index doubles as the face index handed to SetupSample, so an instance's patches
    // have to stay in the order of the mesh's faces, with null entries kept in place.
    for (int f = 0; f < instance->m_Patches.Count(); ++f) {
      // Polled once per patch, before the null check, so empty slots count too. Returning here
      // leaves the light added so far in the environment.
      if (Orv_PollCancel(m_System, m_Polls++)) return false;
      ORV_Patch* patch = instance->m_Patches[f];
      if (!patch || !patch->m_Surface) continue;
      for (int i = 0; i < patch->m_Elements.Count(); ++i)
        for (int k = 0; k < 3; ++k) Illuminate(f, patch, patch->m_Elements[i], k);
      if (m_Mode == PassMode::Energy) SendCaustics(f, patch);
    }
    m_Dialog->UpdateProgress();
  }
  return true;
}

bool LightPass::MarkSteepElements() {
  bool any = false;
  int mark = 0;
  for (const ORV_Instance* instance : m_Env->m_Instances)
    for (const ORV_Patch* patch : instance->m_Patches) {
      if (!patch) continue;
      const ORV_Surface* s = patch->m_Surface;
      for (const ORV_Element* e : patch->m_Elements) {
        // The marks hold m_ElementCount entries. If the walk meets more elements than were
        // counted, it stops here instead of writing past the end.
        if (mark >= m_ElementCount) return any;
        // The area test is what lets the repetition in RunPasses come to an end: an element at or
        // below the minimum area is never marked, however steep its gradient.
        if (s && s->UseMaxGradient() && e->GetGradient() > s->GetMaxGradient() && e->m_Area > s->GetMinArea()) {
          m_Marks[size_t(mark)] = 1;
          any = true;
        }
        ++mark;
      }
    }
  return any;
}

void LightPass::Subdivide() {
  ORV_Lock lock(m_System->m_EnvironmentLock);
  // The finer mesh is lit again from scratch: this light's energy goes.
  Orv_RestoreLightInfo(m_Env, m_PatchLight.get(), m_VertexLight.get(), m_PatchCount, m_VertexCount);
  m_PatchLight.reset();
  m_VertexLight.reset();
  int mark = 0;
  for (ORV_Instance* instance : m_Env->m_Instances) {
    for (int j = 0; j < instance->m_Patches.Count(); ++j) {
      ORV_Patch* patch = instance->m_Patches[j];
      if (!patch) continue;
      // Taken before the first split, because marks exist only for the elements present when
      // marking ran; elements added by a split must not use up marks. The loop depends on the
      // remaining original elements keeping their indices.
      const int count = patch->m_Elements.Count();
      for (int i = 0; i < count && mark < m_ElementCount; ++i, ++mark)
        if (m_Marks[size_t(mark)] && i < patch->m_Elements.Count()) m_Env->SubdivideElement(j, patch->m_Elements[i]);
    }
    m_Dialog->UpdateStats();
  }
  m_Env->FixMeshing();
  m_Marks.reset();
}

// One round for this light: save, add, mark, and split where needed. When refined comes back true,
// the light's energy has been withdrawn and the caller must call again, or the light would be
// missing from the result.
bool LightPass::Evaluate(bool& refined) {
  refined = false;
  ORV_String status;
  status.Format("Evaluating:  %s", m_Name);
  m_Dialog->SetStatusText(status.GetText());
  const bool refine =
      m_Mode == PassMode::Energy && (m_Env->m_Flags & ORV_CRITERIA_MAXGRADIENT) && m_Dialog->UseMeshing();
  if (refine && !AllocateWorkArrays()) {
    FreeWorkArrays();
    return false;
  }
  m_VertexLit = false;
  if (!AddDirectLight()) {
    FreeWorkArrays();
    return false;
  }
  if (m_Marks) {
    m_Dialog->SetStatusText("Adaptive Meshing...");
    if (MarkSteepElements()) {
      Subdivide();
      m_Dialog->UpdateStats();
      refined = true;
      return true;
    }
  }
  FreeWorkArrays();
  if (m_System->m_PreviewUpdate && m_VertexLit) m_Dialog->SetStatusText("Rendering Preview...");
  return true;
}

// The node a standard light's descriptor was made for, or null.
INode* DescriptorNode(LightDesc* desc) {
  // The cast yields null for a null descriptor as well as for one of another type; RunPasses skips
  // the light in both cases.
  auto* obj = dynamic_cast<ObjLightDesc*>(desc);
  return obj ? obj->GetNode() : nullptr;
}

void RunPasses(ORV_System* system, ShadeContext* renderSC, PassMode mode) {
  if (!system || !renderSC || !system->m_HostFlag || !(system->m_Distribution & 1)) return;
  ORV_RadProgressDlg* dialog = system->GetProgressDlg();
  ORV_ObjShadeContext spaces(system, renderSC);
  for (int i = 0; i < renderSC->nLights; ++i) {
    LightDesc* desc = renderSC->Light(i);
    // The global illumination light is recognised first by its marker position, which spares
    // evaluating its node, and then by class id below.
    if (!desc || desc->LightPosition() == ORV_GLOBALILLUMLIGHTPOS) continue;
    INode* node = DescriptorNode(desc);
    if (!node) continue;
    Object* obj = node->EvalWorldState(system->m_SolutionTime).obj;
    if (obj && obj->ClassID() == ORV_GLOBALILLUMLIGHTCLASSID) continue;
    if (system->m_GlobalExclude.ExcludeObject(node->GetName())) continue;

    // The light's world position, where its caustic rays start.
    const ORV_Vector3 position = Orv_MAXPoint3ToVector3(spaces.PointTo(desc->LightPosition(), REF_WORLD));
    dialog->SetSourceObject(node->GetName());
    // A pass per light keeps refinement local. If the second light causes a split, the saved copy
    // already includes the first light, so only the second is evaluated again.
    LightPass pass(system, renderSC, desc, node->GetName(), position, mode);
    // Starts true so that the first evaluation always runs. A false return leaves the whole
    // function, so the lights after this one are not evaluated either.
    bool refined = true;
    while (refined)
      if (!pass.Evaluate(refined)) return;
  }
}

}  // namespace

void Orv_AddStandardLights(ORV_System* system, ShadeContext* renderSC) {
  RunPasses(system, renderSC, PassMode::Energy);
}

void Orv_AddStandardLightsAtVertices(ORV_System* system, ShadeContext* renderSC) {
  RunPasses(system, renderSC, PassMode::Vertices);
}
