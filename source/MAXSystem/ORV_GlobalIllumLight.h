#pragma once
// ORV_GlobalIllumLight: the light object through which the host's renderer
// receives the radiosity solution. The host treats it as an omni light with a
// full set of standard light parameters (kept in a 19-entry parameter block
// and 16-bit switches); those are stored, animated and reported, but the
// light's whole contribution comes from its descriptor (ORV_GlobalIllumDesc),
// which answers each shading point with the solution's radiance. Its
// render-begin and render-end hooks drive the system's render cycle, and its
// scene-file data carries the system state.
//
// Contract: every light registers a node-rename callback while it lives and
// renames the matching entry of its exclusion list. Destroying the last
// global illumination light of the scene switches the system off (without
// touching the scene). The light reports its state to the host's standard
// shading as black; only Illuminate delivers light.

#include <cstdint>

#include "host/Box3.h"
#include "host/GenLight.h"
#include "host/IParamBlock.h"
#include "host/NameTab.h"
#include "host/Point3.h"

class ORV_System;
class ParamDimension;
class ViewExp;
struct NotifyInfo;

// Where the system places the light's node, and the light position the
// descriptor reports to the renderer.
extern const Point3 ORV_GLOBALILLUMLIGHTPOS;

// Parameter block indices.
enum ORV_GlobalIllumParam : int {
  ORV_PB_COLOR = 0,
  ORV_PB_INTENSITY = 1,
  ORV_PB_CONTRAST = 2,
  ORV_PB_DIFFSOFT = 3,
  ORV_PB_HOTSIZE = 4,
  ORV_PB_FALLSIZE = 5,
  ORV_PB_ASPECT = 6,
  ORV_PB_ATTENSTART1 = 7,  // near start; the four ends follow in the host's order
  ORV_PB_ATTENEND1 = 8,
  ORV_PB_ATTENSTART = 9,
  ORV_PB_ATTENEND = 10,
  ORV_PB_DECAY = 11,
  ORV_PB_SHADCOLOR = 12,
  ORV_PB_ATMOS_SHAD = 13,
  ORV_PB_ATMOS_OPACITY = 14,
  ORV_PB_ATMOS_COLAMT = 15,
  ORV_PB_SHADMULT = 16,
  ORV_PB_SHAD_COLMAP = 17,
  ORV_PB_TDIST = 18,
  ORV_PB_COUNT = 19,
};

// The parameter block descriptor of a version (0 and 1 hold the same 19
// entries; 1 is current), or null for any other version.
const ParamBlockDescID* Orv_GlobalIllumParamDesc(int version);
constexpr int ORV_GLOBALILLUM_PBLOCK_VERSION = 1;

// The light's own chunks in its scene-file data, before the system's: its
// parameter block (the block's own data), its 16-bit switches and its
// exclusion list (the host's name list).
inline constexpr uint16_t ORV_GILIGHT_PBLOCK_CHUNK = 0x0100;
inline constexpr uint16_t ORV_GILIGHT_SWITCH_CHUNK = 0x0101;
inline constexpr uint16_t ORV_GILIGHT_EXCLUDE_CHUNK = 0x0102;

// How the system's part of the light's scene-file data is written and read. Unset, the system's
// host interface writes and reads its chunks (ORV_MAXInterface::Save and
// Load); with another host interface a save writes nothing and a load skips
// every chunk.
using ORV_SceneStateSaveProc = IOResult (*)(ISave* isave);
using ORV_SceneStateLoadProc = IOResult (*)(ILoad* iload);

// The light's 16-bit switches: the generic light's, with their defaults.
struct ORV_GlobalIllumSwitches {
  int16_t m_Type = 0;  // 0 omni; 2 or 4 directional; others spot
  int16_t m_UseLight = 1;
  int16_t m_SpotShape = 1;
  int16_t m_Shadow = 1;
  int16_t m_AffectDiffuse = 1;
  int16_t m_AffectSpecular = 1;
  int16_t m_UseAtten = 0;
  int16_t m_AttenDisplay = 0;
  int16_t m_UseAttenNear = 0;
  int16_t m_AttenNearDisplay = 0;
  int16_t m_ConeDisplay = 0;
  int16_t m_Overshoot = 0;
  int16_t m_DecayType = 0;
  int16_t m_AmbientOnly = 0;
  int16_t m_DecayDisplay = 0;
  int16_t m_AtmosShadows = 0;
  int16_t m_UseGlobal = 0;
  int16_t m_LightAffectsShadow = 0;
  int16_t m_Projector = 0;
  int16_t m_AbsMapBias = 0;
  int16_t m_RayTracedShadows = 0;
};

class ORV_GlobalIllumLight : public GenLight {
 public:
  // The light works on system (the shared system by default).
  explicit ORV_GlobalIllumLight(ORV_System* system = nullptr);
  ~ORV_GlobalIllumLight() override;

  ORV_System* GetSystem() const { return m_System; }

  // Identity and object behaviour.
  Class_ID ClassID() override;
  const char* GetObjectName() override { return "Global Illum"; }
  const char* InitNodeName() { return "Global Illum"; }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  // Empty: the host re-evaluates the light every time it asks.
  Interval ObjectValidity(TimeValue) override { return NEVER(); }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int i) override;
  void NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, uint32_t partID, uint32_t message) override;
  // A new light with this one's type, switches, exclusion list and a copy of
  // its parameter block.
  ORV_GlobalIllumLight* Clone() const;

  // Render cycle: forwarded to the system; both return 0.
  int RenderBegin(TimeValue t, uint32_t flags = 0) override;
  int RenderEnd(TimeValue t) override;
  ObjLightDesc* CreateLightDesc(INode* node) override;
  // Edited in the command panel, the light shows the system's rollups
  // (Orv_GetSystemPanels) in place of light parameters of its own; the
  // host interface is remembered meanwhile (one for every light).
  void BeginEditParams(Interface* ip, uint32_t flags, ReferenceTarget* prev) override;
  void EndEditParams(Interface* ip, uint32_t flags, ReferenceTarget* next) override;
  // The host interface while a light is edited, null otherwise.
  static Interface* GetEditInterface();
  void EvalLightState(TimeValue t, Interval& valid, LightState* ls) override;

  // Scene file: the light's own chunks, then the system state, written once
  // per file however many lights the scene holds.
  IOResult Save(ISave* isave) override;
  // Reads chunk after chunk: the light's own, the rest through the load
  // procedure; stops at the first failure and returns it.
  IOResult Load(ILoad* iload) override;
  static void SetSceneStateIO(ORV_SceneStateSaveProc save, ORV_SceneStateLoadProc load);

  // Parameters of the block (each setter notifies dependents of a change).
  IParamBlock* GetParamBlock() const { return m_PBlock; }
  // The name and display dimension of a parameter (null for the two unnamed
  // integer switches 13 and 17, and for an index outside the block).
  static const char* GetParameterName(int i);
  static ParamDimension* GetParameterDim(int i);

  void SetRGBColor(TimeValue t, const Color& c) override;
  Color GetRGBColor(TimeValue t = 0, Interval* valid = nullptr) override;
  // Hue, saturation and value in [0, 1], through the host's byte conversion.
  void SetHSVColor(TimeValue t, const Color& hsv) override;
  Color GetHSVColor(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetIntensity(TimeValue t, float v) override;
  float GetIntensity(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetContrast(TimeValue t, float v);
  float GetContrast(TimeValue t = 0, Interval* valid = nullptr);
  void SetDiffuseSoft(TimeValue t, float v);
  float GetDiffuseSoft(TimeValue t = 0, Interval* valid = nullptr);
  // Hotspot in [0.5, 90], and the falloff follows at twice it; falloff in
  // [0.5, 180], and the hotspot follows at half it. The hotspot read is the
  // smaller of the two.
  void SetHotspot(TimeValue t, float v) override;
  float GetHotspot(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetFallsize(TimeValue t, float v) override;
  float GetFallsize(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetAtten(TimeValue t, int which, float v) override;
  float GetAtten(TimeValue t, int which, Interval* valid = nullptr) override;
  void SetAspect(TimeValue t, float v) override;
  float GetAspect(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetDecayRadius(TimeValue t, float v) override;
  float GetDecayRadius(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetTDist(TimeValue t, float v) override;
  float GetTDist(TimeValue t = 0, Interval* valid = nullptr) override;
  void SetShadColor(TimeValue t, const Color& c);
  Color GetShadColor(TimeValue t = 0, Interval* valid = nullptr);
  void SetShadMult(TimeValue t, float v);
  float GetShadMult(TimeValue t = 0, Interval* valid = nullptr);
  void SetAtmosOpacity(TimeValue t, float v);
  float GetAtmosOpacity(TimeValue t = 0, Interval* valid = nullptr);
  void SetAtmosColAmt(TimeValue t, float v);
  float GetAtmosColAmt(TimeValue t = 0, Interval* valid = nullptr);
  // Integer parameters 13 and 17 (the first also kept as a switch).
  void SetAtmosShadows(TimeValue t, int on);
  int GetAtmosShadows(TimeValue t = 0);
  void SetUseShadowColorMap(TimeValue t, int on);
  int GetUseShadowColorMap(TimeValue t = 0);

  // Shadows: none of its own.
  int GetShadowType() const { return -1; }
  int GetMapSize() const { return 100; }
  float GetRayBias() const { return 0.3f; }
  float GetMapBias() const { return 0.0f; }
  float GetMapRange() const { return 0.0f; }

  // The system's global exclusion list, refreshed into the light's own.
  NameTab& GetExclList() override;
  // The light's exclusion list as it stands (no refresh).
  const NameTab& ExclList() const { return m_ExclList; }

  // Switches (16-bit each). The first six setters also notify dependents.
  LightType Type() override;
  void SetType(int type) { m_Switch.m_Type = int16_t(type); }
  int GetUseLight() override { return m_Switch.m_UseLight; }
  void SetUseLight(int on) override { SetSwitch(m_Switch.m_UseLight, on, true); }
  int GetUseAtten() override { return m_Switch.m_UseAtten; }
  void SetUseAtten(int on) override { SetSwitch(m_Switch.m_UseAtten, on, true); }
  int GetUseAttenNear() override { return m_Switch.m_UseAttenNear; }
  void SetUseAttenNear(int on) override { SetSwitch(m_Switch.m_UseAttenNear, on, true); }
  int GetAttenDisplay() const { return m_Switch.m_AttenDisplay; }
  void SetAttenDisplay(int on) { SetSwitch(m_Switch.m_AttenDisplay, on, true); }
  int GetAttenNearDisplay() const { return m_Switch.m_AttenNearDisplay; }
  void SetAttenNearDisplay(int on) { SetSwitch(m_Switch.m_AttenNearDisplay, on, true); }
  int GetDecayDisplay() const { return m_Switch.m_DecayDisplay; }
  void SetDecayDisplay(int on) { SetSwitch(m_Switch.m_DecayDisplay, on, true); }
  int GetConeDisplay() const { return m_Switch.m_ConeDisplay; }
  void SetConeDisplay(int on) { m_Switch.m_ConeDisplay = int16_t(on); }
  int GetSpotShape() override { return m_Switch.m_SpotShape; }
  void SetSpotShape(int shape) override { m_Switch.m_SpotShape = int16_t(shape); }
  int GetOvershoot() override { return m_Switch.m_Overshoot; }
  void SetOvershoot(int on) override { m_Switch.m_Overshoot = int16_t(on); }
  int GetShadow() override { return m_Switch.m_Shadow; }
  void SetShadow(int on) override { m_Switch.m_Shadow = int16_t(on); }
  int GetAffectDiffuse() override { return m_Switch.m_AffectDiffuse; }
  void SetAffectDiffuse(int on) override { m_Switch.m_AffectDiffuse = int16_t(on); }
  int GetAffectSpecular() override { return m_Switch.m_AffectSpecular; }
  void SetAffectSpecular(int on) override { m_Switch.m_AffectSpecular = int16_t(on); }
  int GetDecayType() override { return m_Switch.m_DecayType; }
  void SetDecayType(int type) override { m_Switch.m_DecayType = int16_t(type); }
  // The further switches of the generic interface: ambient-only reaches the
  // light state; nothing in the system reads the others.
  int GetAmbientOnly() override { return m_Switch.m_AmbientOnly; }
  void SetAmbientOnly(int on) override { m_Switch.m_AmbientOnly = int16_t(on); }
  int GetUseGlobalShadowParams() const { return m_Switch.m_UseGlobal; }
  void SetUseGlobalShadowParams(int on) { m_Switch.m_UseGlobal = int16_t(on); }
  int GetLightAffectsShadow() const { return m_Switch.m_LightAffectsShadow; }
  void SetLightAffectsShadow(int on) { m_Switch.m_LightAffectsShadow = int16_t(on); }
  int GetProjector() const { return m_Switch.m_Projector; }
  void SetProjector(int on) { m_Switch.m_Projector = int16_t(on); }
  int GetAbsMapBias() const { return m_Switch.m_AbsMapBias; }
  void SetAbsMapBias(int on) { m_Switch.m_AbsMapBias = int16_t(on); }
  int GetRayTracedShadows() const { return m_Switch.m_RayTracedShadows; }
  void SetRayTracedShadows(int on) { m_Switch.m_RayTracedShadows = int16_t(on); }

  // Viewport: draws nothing and is never hit. The boxes are the icon's,
  // scaled to keep a constant size on screen in vpt (unscaled without one).
  int Display(TimeValue, INode*, ViewExp*, int) { return 0; }
  int HitTest(TimeValue, INode*, int, int, int, const Point2*, ViewExp*) { return 0; }
  void GetLocalBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box);
  void GetWorldBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box);
  void GetDeformBBox(TimeValue t, Box3& box);

 private:
  static void OnNodeRenamed(void* param, NotifyInfo* info);
  static void OnFilePreSave(void* param, NotifyInfo* info);
  // True when the open chunk is one of the light's own (and was read).
  bool LoadOwnChunk(ILoad* iload);
  // Writes parameter i at t and notifies dependents; reads it, narrowing
  // valid (when given). T is float, int or Color, as the parameter's type.
  template <class T>
  void SetParam(int i, TimeValue t, T v);
  template <class T>
  T GetParam(int i, TimeValue t, Interval* valid = nullptr) const;
  void Changed();
  // Stores a switch; with notify tells dependents of the change.
  void SetSwitch(int16_t& sw, int on, bool notify);
  // The icon's scale in vpt for the node at t.
  float IconScale(TimeValue t, INode* node, ViewExp* vpt) const;

  ORV_System* m_System;
  IParamBlock* m_PBlock = nullptr;  // reference 0
  NameTab m_ExclList;
  ORV_GlobalIllumSwitches m_Switch;
};
