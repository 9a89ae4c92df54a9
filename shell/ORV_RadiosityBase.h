#pragma once
// ORV_RadiosityBase<HostBase>: what the radiosity material and the radiosity
// texture have in common. A host material or map (HostBase) that keeps the
// shared radiosity parameter block (reference 0) and one optional map
// (reference 1, sub-map 0) whose colour, composited over the diffuse colour
// by its alpha, is the diffuse colour at a shading point; it answers every
// surface-definition operation of the engine from those two.
//
// Queries without a time of their own (GetIOR) answer for the host's current
// time. The diffuse reflectance the engine reads is the diffuse colour times
// the diffuse strength within the energy limits of ORV_RadiosityParams.h.

#include <string>
#include <type_traits>

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "host/ChunkIO.h"
#include "host/IParamBlock.h"
#include "host/Interface.h"
#include "host/ShadeContext.h"
#include "host/Texmap.h"
#include "shell/ORV_RadiosityParams.h"

template <class HostBase>
class ORV_RadiosityBase : public HostBase, public ORV_SurfaceDefinition {
 public:
  ORV_RadiosityBase() { ReplaceReference<IParamBlock>(this, m_PBlock, Orv_CreateRadiosityParamBlock()); }
  ~ORV_RadiosityBase() override {
    ReplaceReference<Texmap>(this, m_Map, nullptr);
    ReplaceReference<IParamBlock>(this, m_PBlock, nullptr);
  }

  IParamBlock* GetParamBlock() const { return m_PBlock; }
  // The sanitised parameter values at t.
  ORV_RadiosityValues Values(TimeValue t, Interval* valid = nullptr) const {
    return Orv_GetRadiosityValues(m_PBlock, t, valid);
  }
  // Wraps map; refused (false) when map is this one or holds it, since
  // evaluating it would never end.
  bool SetMap(Texmap* map) {
    if (Holds(map, static_cast<MtlBase*>(this), 0)) return false;
    ReplaceReference<Texmap>(this, m_Map, map);
    return true;
  }
  Texmap* GetMap() const { return m_Map; }

  // Host material or map.
  void Update(TimeValue t, Interval& valid) override {
    Values(t, &valid);
    if (m_Map) m_Map->Update(t, valid);
  }
  int NumSubTexmaps() override { return 1; }
  Texmap* GetSubTexmap(int i) override { return i == 0 ? m_Map : nullptr; }
  void SetSubTexmap(int i, Texmap* map) override {
    if (i == 0) SetMap(map);
  }
  // The scene file: a header chunk (name, the map's reference and, for a
  // map, its channel) and the parameter block's own chunks. Chunks of other
  // kinds are skipped; parameters load by id.
  IOResult Save(ISave* s) override {
    uint32_t n = 0;
    s->BeginChunk(kHeaderChunk);
    IOResult r = PutString(s, this->GetName());
    if (r == IO_OK) r = PutRef(s, m_Map);
    if constexpr (std::is_base_of_v<Texmap, HostBase>) {
      const int32_t channel = this->GetMapChannel();
      if (r == IO_OK) r = s->Write(&channel, sizeof channel, &n);
    }
    s->EndChunk();
    if (r != IO_OK) return r;
    s->BeginChunk(kParamsChunk);
    r = m_PBlock->Save(s);
    s->EndChunk();
    return r;
  }
  IOResult Load(ILoad* l) override {
    IOResult r;
    while ((r = l->OpenChunk()) == IO_OK) {
      if (l->CurChunkID() == kHeaderChunk) {
        std::string name;
        Texmap* map = nullptr;
        r = GetString(l, name);
        if (r == IO_OK) r = GetRef(l, map);
        int32_t channel = 1;
        if constexpr (std::is_base_of_v<Texmap, HostBase>) {
          uint32_t n = 0;
          if (r == IO_OK) r = l->Read(&channel, sizeof channel, &n);
          if (r == IO_OK && channel >= 0 && channel < 100) this->SetMapChannel(channel);
        }
        if (r != IO_OK) return r;
        this->SetName(name.c_str());
        SetMap(map);
      } else if (l->CurChunkID() == kParamsChunk && (r = m_PBlock->Load(l)) != IO_OK) {
        return r;
      }
      if ((r = l->CloseChunk()) != IO_OK) return r;
    }
    return r == IO_ERROR ? r : IO_OK;
  }
  int NumRefs() override { return 2; }
  ReferenceTarget* GetReference(int i) override {
    if (i == 0) return m_PBlock;
    return i == 1 ? m_Map : nullptr;
  }

  // Surface definition, in the engine's slot order.
  void UpdateSurface(ORV_Surface* surface, TimeValue t) override {
    if (!surface) return;
    const ORV_RadiosityValues v = Values(t);
    v.FillSurface(*surface, v.m_Diffuse);
  }
  int IsDiffuse(TimeValue t) override { return Values(t).ReflectsDiffusely() ? 1 : 0; }
  int IsReflective(TimeValue t) override { return Values(t).Reflects() ? 1 : 0; }
  int IsRefractive(TimeValue t) override { return Values(t).Transmits() ? 1 : 0; }
  float GetIOR() override { return Values(GetCOREInterface()->GetTime()).m_IOR; }
  Color GetSpecReflectance(ShadeContext& sc) override { return Values(sc.CurTime()).m_Reflectance; }
  Color GetSpecTransmission(ShadeContext& sc) override { return Values(sc.CurTime()).m_Transmission; }
  // For a material this hides Mtl::GetDiffuse(int); ORV_RadiosityMtl overrides
  // that one too and brings both back into view with a using-declaration.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  Color GetDiffuse(ShadeContext& sc) override {
    const ORV_RadiosityValues v = Values(sc.CurTime());
    return v.DiffuseReflectance(BaseDiffuse(sc, v));
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  Color GetEmission(ShadeContext& sc) override { return Values(sc.CurTime()).Emission(); }
  bool GetBumpedNormal(ShadeContext&, ORV_Vector3&) override { return false; }
  float GetDiffuseStrength(TimeValue t) override { return Values(t).m_DiffuseStrength; }

 protected:
  // The diffuse colour at sc before strength and energy limits.
  Color BaseDiffuse(ShadeContext& sc, const ORV_RadiosityValues& v) {
    if (!m_Map || !sc.doMaps) return v.m_Diffuse;
    return Orv_AlphaComp(m_Map->EvalColor(sc), v.m_Diffuse);
  }

 private:
  // True when base is target or has it among its sub-maps, at any depth.
  static bool Holds(MtlBase* base, MtlBase* target, int depth) {
    if (!base) return false;
    if (base == target || depth > 64) return true;
    for (int i = 0; i < base->NumSubTexmaps(); ++i)
      if (Holds(base->GetSubTexmap(i), target, depth + 1)) return true;
    return false;
  }

  static constexpr uint16_t kHeaderChunk = 0x5210;
  static constexpr uint16_t kParamsChunk = 0x5220;
  IParamBlock* m_PBlock = nullptr;
  Texmap* m_Map = nullptr;
};
