// Surface properties from host materials: definition walk, queries with and
// without a definition, surface loading.

#include "MAXSystem/Orv_SurfaceProperties.h"

#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "environment/ORV_Surface.h"
#include "foundation/Orv_HostColor.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/Mtl.h"
#include "host/StdMat.h"
#include "host/Texmap.h"
#include "system/ORV_System.h"

namespace {

// The first radiosity texture in map's own sub-maps (map itself excluded),
// depth first.
ORV_SurfaceDefinition* FindDefinitionInMaps(MtlBase* base) {
  const int n = base->NumSubTexmaps();
  for (int i = 0; i < n; ++i) {
    Texmap* map = base->GetSubTexmap(i);
    if (!map) continue;
    // The class id only preselects and the cast decides. A map that has the id but fails the cast
    // is still searched through its own sub-maps below, so the search goes on past it.
    if (map->ClassID().PartB() == ORV_RADIOSITYTEX_CLASSID_B) {
      if (auto* def = dynamic_cast<ORV_SurfaceDefinition*>(map)) return def;
    }
    if (map->NumSubTexmaps() > 0) {
      if (ORV_SurfaceDefinition* def = FindDefinitionInMaps(map)) return def;
    }
  }
  return nullptr;
}

Mtl* NodeMaterial(const ORV_ObjectRef* ref) { return ref && ref->m_Node ? ref->m_Node->GetMtl() : nullptr; }

// Material id of face f of ref's mesh; -1 outside the mesh.
int FaceMaterialID(const ORV_ObjectRef* ref, int f) {
  const Mesh* mesh = ref ? ref->m_Mesh : nullptr;
  // A missing mesh counts as outside too, so callers have one test to make: a negative id means
  // there is no face to ask about.
  if (!mesh || f < 0 || f >= mesh->getNumFaces()) return -1;
  return mesh->getFaceMtlIndex(f);
}

ORV_SurfaceDefinition* FaceDefinition(const ORV_ObjectRef* ref, int f) {
  const int id = FaceMaterialID(ref, f);
  // The negative id has to stop here. Passed on, -1 would become 4294967295 in the unsigned modulo
  // of the walk and pick a real slot, for instance slot 3 of 4 sub-materials, instead of giving
  // the queries their default.
  return id < 0 ? nullptr : Orv_GetSurfaceDefFromMAX(NodeMaterial(ref), id);
}

ORV_SurfaceDefinition* SampleDefinition(ORV_ObjShadeContext& sc) {
  return sc.m_Node ? Orv_GetSurfaceDefFromMAX(sc.m_Node->GetMtl(), sc.mtlNum) : nullptr;
}

Color WireColor(const INode* node) {
  const uint32_t c = node ? node->GetWireColor() : 0;
  // Scales byte channels to the 0 to 1 range: 255 gives 1.0 and 51 gives 0.2.
  const float s = 1.0f / 255.0f;
  return Color(float(WireRed(c)) * s, float(WireGreen(c)) * s, float(WireBlue(c)) * s);
}

// Compares only the first half of the class id, which is why callers still cast to StdMat and
// handle a null result.
bool IsStandardMaterial(Mtl* mtl) { return mtl && mtl->ClassID().PartA() == StdMat::GetClassID().PartA(); }

// Some definition of mtl or of its sub-materials, recursively, answers yes.
template <class Ask>
bool AnyDefinitionSays(Mtl* mtl, Ask ask, int depth = 0) {
  if (!mtl || depth > 64) return false;
  // Id 0 makes the walk follow slot 0 down through nested sub-materials. The loop below then
  // visits every slot, so slot 0 may be asked twice; that costs time but cannot change the answer,
  // and the first yes ends the search.
  if (ORV_SurfaceDefinition* def = Orv_GetSurfaceDefFromMAX(mtl, 0); def && ask(def)) return true;
  const int n = mtl->NumSubMtls();
  for (int i = 0; i < n; ++i)
    if (AnyDefinitionSays(mtl->GetSubMtl(i), ask, depth + 1)) return true;
  return false;
}

// The host diffuse reflectance at the sample of sc.
Color HostDiffuse(ORV_ObjShadeContext& sc) {
  // Unsigned, so that the modulo operations below cannot yield a negative slot whatever the
  // sample's material number is.
  const uint32_t id = uint32_t(sc.mtlNum);
  Mtl* mtl = Orv_ResolveSubMaterial(sc.m_Node ? sc.m_Node->GetMtl() : nullptr, id);
  if (!mtl) return WireColor(sc.m_Node);
  Texmap* map = nullptr;
  // A standard material gives up its diffuse map only while that map is switched on; otherwise map
  // stays null and the plain diffuse colour is returned.
  if (IsStandardMaterial(mtl)) {
    auto* std = dynamic_cast<StdMat*>(mtl);
    if (std && std->MapEnabled(ID_DI)) map = std->GetSubTexmap(ID_DI);
  } else if (mtl->NumSubTexmaps() > 1) {
    // Other materials are taken to keep their diffuse map in sub-map slot 1, hence the test for at
    // least two slots.
    map = mtl->GetSubTexmap(1);
  }
  // A map with sub-maps is replaced by one of them, chosen by material id: id 5 with 3 sub-maps
  // takes slot 2. This goes down one level only, and an empty slot leaves null, which falls back
  // to the plain diffuse colour.
  if (map && map->NumSubTexmaps() > 0) map = map->GetSubTexmap(int(id % uint32_t(map->NumSubTexmaps())));
  const Color d = mtl->GetDiffuse(int(id));
  return map ? Orv_AlphaComp(map->EvalColor(sc), d) : d;
}

}  // namespace

ORV_SurfaceDefinition* Orv_GetSurfaceDefFromMAX(MtlBase* mtl, int mtlID) {
  // Sub-materials are followed iteratively; a host material tree is finite.
  for (int depth = 0; mtl && depth < 64; ++depth) {
    if (mtl->ClassID().PartB() == ORV_RADIOSITYMTL_CLASSID_B) {
      // Tested before descending, so a radiosity material wins over whatever its own sub-materials
      // hold.
      if (auto* def = dynamic_cast<ORV_SurfaceDefinition*>(mtl)) return def;
    }
    // Textures can be passed in as well; they have no sub-materials, so m stays null and the
    // search goes straight to their sub-maps.
    auto* m = mtl->SuperClassID() == MATERIAL_CLASS_ID ? dynamic_cast<Mtl*>(mtl) : nullptr;
    if (m && m->NumSubMtls() > 0) {
      // The same id is applied anew at each level: id 5 takes slot 2 of 3, and slot 1 of 2 if that
      // one is nested. An empty slot makes mtl null, which ends the loop without a definition.
      mtl = m->GetSubMtl(int(uint32_t(mtlID) % uint32_t(m->NumSubMtls())));
      continue;
    }
    return FindDefinitionInMaps(mtl);
  }
  return nullptr;
}

Mtl* Orv_ResolveSubMaterial(Mtl* mtl, uint32_t mtlID) {
  // Uses the same modulo and depth limit as the definition walk, so when that walk finds nothing
  // on the way down, both end on the same material.
  for (int depth = 0; mtl && mtl->NumSubMtls() > 0 && depth < 64; ++depth)
    mtl = mtl->GetSubMtl(int(mtlID % uint32_t(mtl->NumSubMtls())));
  return mtl;
}

Color Orv_AlphaComp(const AColor& a, const Color& d) {
  // The map colour is added unscaled, so it counts as already multiplied by its alpha. Red 0.3 at
  // alpha 0.5 over a base red of 0.4 gives 0.3 + 0.5 * 0.4 = 0.5.
  const float k = 1.0f - a.a;
  return Color(a.r + k * d.r, a.g + k * d.g, a.b + k * d.b);
}

bool Orv_IsSurfaceDiffuse(ORV_ObjectRef* ref, int f, TimeValue t) {
  ORV_SurfaceDefinition* def = FaceDefinition(ref, f);
  // The default also covers a null ref, a node without material and a face index outside the mesh.
  return def ? def->IsDiffuse(t) != 0 : true;
}

bool Orv_IsSurfaceReflective(ORV_ObjectRef* ref, int f, TimeValue t) {
  ORV_SurfaceDefinition* def = FaceDefinition(ref, f);
  return def ? def->IsReflective(t) != 0 : false;
}

bool Orv_IsSurfaceRefractive(ORV_ObjectRef* ref, int f, TimeValue t) {
  ORV_SurfaceDefinition* def = FaceDefinition(ref, f);
  return def ? def->IsRefractive(t) != 0 : false;
}

float Orv_GetSurfaceDiffuseStrength(ORV_ObjectRef* ref, int f, TimeValue t) {
  ORV_SurfaceDefinition* def = FaceDefinition(ref, f);
  return def ? def->GetDiffuseStrength(t) : 1.0f;
}

bool Orv_IsSurfaceReflective(ORV_ObjectRef* ref, TimeValue t, Mtl* mtl) {
  // A given mtl replaces the node's material altogether; ref is then not read.
  return AnyDefinitionSays(mtl ? mtl : NodeMaterial(ref),
                           [t](ORV_SurfaceDefinition* d) { return d->IsReflective(t) != 0; });
}

bool Orv_IsSurfaceRefractive(ORV_ObjectRef* ref, TimeValue t, Mtl* mtl) {
  return AnyDefinitionSays(mtl ? mtl : NodeMaterial(ref),
                           [t](ORV_SurfaceDefinition* d) { return d->IsRefractive(t) != 0; });
}

float Orv_GetSurfaceIOR(ORV_ObjectRef* ref, int f, ORV_System* system) {
  const int id = FaceMaterialID(ref, f);
  if (id < 0) return 1.0f;
  Mtl* mtl = NodeMaterial(ref);
  // The definition is asked before the material is resolved further, because it may sit above the
  // leaf material or in one of its maps.
  if (ORV_SurfaceDefinition* def = Orv_GetSurfaceDefFromMAX(mtl, id)) return def->GetIOR();
  // A multi-material's standard sub-materials keep their own index.
  mtl = Orv_ResolveSubMaterial(mtl, uint32_t(id));
  auto* std = IsStandardMaterial(mtl) ? dynamic_cast<StdMat*>(mtl) : nullptr;
  if (!std) return 1.0f;
  // The system serves only to supply the time at which the index is read, so it is fetched only
  // once a standard material has been found.
  const ORV_System* s = system ? system : Orv_GetSharedSystem();
  return std->GetIOR(s->m_SolutionTime);
}

ORV_Color3 Orv_GetSurfaceSpecReflectance(ORV_ObjShadeContext& sc) {
  ORV_SurfaceDefinition* def = SampleDefinition(sc);
  return def ? Orv_MAXColorToColor3(def->GetSpecReflectance(sc)) : ORV_Color3(0.0f, 0.0f, 0.0f);
}

ORV_Color3 Orv_GetSurfaceSpecTransmission(ORV_ObjShadeContext& sc) {
  ORV_SurfaceDefinition* def = SampleDefinition(sc);
  return def ? Orv_MAXColorToColor3(def->GetSpecTransmission(sc)) : ORV_Color3(0.0f, 0.0f, 0.0f);
}

ORV_Color3 Orv_GetSurfaceDiffuse(ORV_ObjShadeContext& sc) {
  ORV_SurfaceDefinition* def = SampleDefinition(sc);
  return Orv_MAXColorToColor3(def ? def->GetDiffuse(sc) : HostDiffuse(sc));
}

ORV_Color3 Orv_GetSurfaceEmission(ORV_ObjShadeContext& sc) {
  ORV_SurfaceDefinition* def = SampleDefinition(sc);
  return def ? Orv_MAXColorToColor3(def->GetEmission(sc)) : ORV_Color3(0.0f, 0.0f, 0.0f);
}

bool Orv_GetSurfaceBumpedNormal(ORV_ObjShadeContext& sc, ORV_Vector3& normal) {
  ORV_SurfaceDefinition* def = SampleDefinition(sc);
  return def ? def->GetBumpedNormal(sc, normal) : false;
}

void Orv_UpdateSurface(ORV_Surface* surface, INode* node, TimeValue t) {
  if (!surface) return;
  Mtl* mtl = node ? node->GetMtl() : nullptr;
  // A null node or material simply finds no definition, so the fallback handles those cases too.
  if (ORV_SurfaceDefinition* def = Orv_GetSurfaceDefFromMAX(mtl, int(surface->m_MaterialID)))
    def->UpdateSurface(surface, t);
  else
    Orv_UpdateSurfaceFromMAXMtl(surface, node, mtl, t);
}

void Orv_UpdateSurfaceFromMAXMtl(ORV_Surface* surface, INode* node, Mtl* mtl, TimeValue t) {
  if (!surface) return;
  const uint32_t id = surface->m_MaterialID;
  mtl = Orv_ResolveSubMaterial(mtl, id);
  ORV_Surface& s = *surface;
  // Assigned rather than combined, so flags left by an earlier material, such as the specular
  // ones, do not survive a reload. The resets below serve the same end and must come before the
  // early return.
  s.m_Flags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SYSTEMMESHING | ORV_SURFACE_MATERIAL1 | ORV_SURFACE_MATERIAL2;
  s.m_IOR = 1.0f;
  s.m_Param = 0;
  s.m_Opacity = 1.0f;
  s.m_Params[0] = 1.0f;  // diffuse strength
  s.m_Params[1] = 0.0f;
  s.m_Params[2] = 0.0f;
  s.m_MinSubdivisions = 0;
  s.m_MaxArea = 1e10f;
  s.m_MaxGradient = 1e10f;
  s.m_MinArea = 1e10f;
  for (ORV_Color3& c : s.m_Colors) c = ORV_Color3(0.0f, 0.0f, 0.0f);  // emission, reflection, transmission
  if (!mtl) {
    s.m_Diffuse = Orv_MAXColorToColor3(WireColor(node));
    return;
  }
  // Takes the material's plain diffuse colour; unlike HostDiffuse, no map is evaluated, as there
  // is no sample to evaluate it at.
  s.m_Diffuse = Orv_MAXColorToColor3(mtl->GetDiffuse(int(id)));
  if (auto* std = IsStandardMaterial(mtl) ? dynamic_cast<StdMat*>(mtl) : nullptr) {
    s.m_IOR = std->GetIOR(t);
    s.m_Opacity = std->GetOpacity(t);
  }
}
