/*
 * Carries the light settings of standard materials into the radiosity calculation.
 * Orv_AppUseRadiosityMaterials walks the node tree, collects each material once, copies those that
 * emit, reflect or transmit, and then points the parent materials and nodes at the copies. Later
 * the engine calls UpdateSurface on a copy, which fills an ORV_Surface with emission, reflectance,
 * transmission and the matching flags. Copying comes before any replacement, so the walk sees only
 * the scene as it was.
 */
#include "apps/orvane/ORV_AppRadiosityMtl.h"

#include <algorithm>
#include <map>
#include <vector>

#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Surface.h"
#include "foundation/Orv_HostColor.h"
#include "host/INode.h"
#include "host/Interface.h"

namespace {

float MaxComponent(const Color& c) { return std::max({c.r, c.g, c.b}); }

// Compares the exact class ID, so a material derived from StdMat under its own ID is passed over.
// That includes ORV_AppRadiosityMtl, so a copy is not copied again by a second run.
bool IsPlainStandard(Mtl* mtl) { return mtl && mtl->ClassID() == StdMat::GetClassID(); }

// Every material reachable from the scene's nodes, each once, in walk order.
void CollectMaterials(Mtl* mtl, std::vector<Mtl*>& out, int depth = 0) {
  // The search in out makes a shared material count once and also ends a loop of sub-materials;
  // the depth limit bounds the recursion.
  if (!mtl || depth > 64 || std::find(out.begin(), out.end(), mtl) != out.end()) return;
  out.push_back(mtl);
  for (int i = 0; i < mtl->NumSubMtls(); ++i) CollectMaterials(mtl->GetSubMtl(i), out, depth + 1);
}

void CollectNodeMaterials(INode* node, std::vector<Mtl*>& out) {
  if (!node) return;
  CollectMaterials(node->GetMtl(), out);
  for (int i = 0; i < node->NumberOfChildren(); ++i) CollectNodeMaterials(node->GetChildNode(i), out);
}

void ReplaceNodeMaterials(INode* node, const std::map<Mtl*, Mtl*>& copies) {
  if (!node) return;
  if (auto it = copies.find(node->GetMtl()); it != copies.end()) node->SetMtl(it->second);
  for (int i = 0; i < node->NumberOfChildren(); ++i) ReplaceNodeMaterials(node->GetChildNode(i), copies);
}

}  // namespace

ORV_AppRadiosityMtl* ORV_AppRadiosityMtl::CopyOf(StdMat* from) {
  auto* m = new ORV_AppRadiosityMtl;
  m->SetName(from->GetName());
  m->SetAmbient(from->GetAmbient());
  m->SetDiffuse(from->StdMat::GetDiffuse());
  m->SetSpecular(from->GetSpecular());
  m->SetShininess(from->GetShininess());
  m->SetShinStr(from->GetShinStr());
  m->SetOpacity(from->GetOpacity());
  m->SetFilter(from->GetFilter());
  m->SetIOR(from->StdMat::GetIOR());
  m->SetSelfIllum(from->GetSelfIllum());
  m->SetSelfIllumColorOn(from->GetSelfIllumColorOn());
  m->SetSelfIllumColor(from->GetSelfIllumColor());
  m->SetReflectivity(from->GetReflectivity());
  m->SetTwoSided(from->IsTwoSided());
  // The copy gets the same map objects as the original, not clones, so editing a map affects both.
  for (int i = 0; i < STD_NUM_MAPS; ++i) {
    m->SetSubTexmap(i, from->GetSubTexmap(i));
    m->EnableMap(i, from->MapEnabled(i));
    m->SetTexmapAmt(i, from->GetTexmapAmt(i));
  }
  return m;
}

// Opacity 0.25 gives t = 0.75, so a filter colour of (1, 0.5, 0) transmits (0.75, 0.375, 0). Full
// opacity gives black, which makes IsRefractive answer 0.
Color ORV_AppRadiosityMtl::Transmission() const {
  const float t = 1.0f - GetOpacity();
  const Color f = GetFilter();
  return Color(f.r * t, f.g * t, f.b * t);
}

int ORV_AppRadiosityMtl::IsReflective(TimeValue) { return MaxComponent(GetReflectivity()) > 0.0f ? 1 : 0; }

int ORV_AppRadiosityMtl::IsRefractive(TimeValue) { return MaxComponent(Transmission()) > 0.0f ? 1 : 0; }

void ORV_AppRadiosityMtl::UpdateSurface(ORV_Surface* surface, TimeValue t) {
  if (!surface) return;
  // The plain material's data first (flags, diffuse colour, criteria), then
  // what this material adds.
  Orv_UpdateSurfaceFromMAXMtl(surface, nullptr, this, t);
  ORV_Surface& s = *surface;
  s.m_IOR = StdMat::GetIOR(t);
  s.m_Opacity = GetOpacity(t);
  const Color emission = StdMat::GetEmission();
  // The slots have fixed meanings: 0 emission, 1 specular reflectance, 2 specular transmission.
  s.m_Colors[0] = Orv_MAXColorToColor3(emission);
  s.m_Colors[1] = Orv_MAXColorToColor3(GetReflectivity());
  s.m_Colors[2] = Orv_MAXColorToColor3(Transmission());
  // The flags are added to those the plain update set, so that call has to stay first.
  if (IsReflective(t)) s.m_Flags |= ORV_SURFACE_SPECULARREFLECT;
  if (IsRefractive(t)) s.m_Flags |= ORV_SURFACE_SPECULARTRANSMIT;
}

bool Orv_AppNeedsRadiosityMaterial(const StdMat& mtl) {
  const float transparency = 1.0f - mtl.GetOpacity();
  // One positive channel is enough, and transparency is judged by opacity alone: 0.9 already
  // qualifies, whatever the filter colour.
  return MaxComponent(mtl.GetEmission()) > 0.0f || MaxComponent(mtl.GetReflectivity()) > 0.0f ||
         transparency > 0.0f;
}

int Orv_AppUseRadiosityMaterials(Interface* ip) {
  if (!ip) return 0;
  std::vector<Mtl*> materials;
  CollectNodeMaterials(ip->GetRootNode(), materials);
  // One copy per material, however many nodes and multi-materials hold it.
  std::map<Mtl*, Mtl*> copies;
  for (Mtl* mtl : materials) {
    if (!IsPlainStandard(mtl)) continue;
    auto* standard = dynamic_cast<StdMat*>(mtl);
    if (standard && Orv_AppNeedsRadiosityMaterial(*standard)) copies[mtl] = ORV_AppRadiosityMtl::CopyOf(standard);
  }
  if (copies.empty()) return 0;
  // Hold the originals while their holders move to the copies.
  for (auto& [from, to] : copies) from->AddRef();
  // Multi-materials are switched over through the collected list, and the nodes follow below.
  // Either step alone would leave some holders on the originals.
  for (Mtl* mtl : materials)
    for (int i = 0; i < mtl->NumSubMtls(); ++i)
      if (auto it = copies.find(mtl->GetSubMtl(i)); it != copies.end()) mtl->SetSubMtl(i, it->second);
  ReplaceNodeMaterials(ip->GetRootNode(), copies);
  for (auto& [from, to] : copies) {
    from->Release();
    to->MaybeAutoDelete();
  }
  // Counts distinct materials, not places: one material on three nodes counts as 1.
  return int(copies.size());
}
