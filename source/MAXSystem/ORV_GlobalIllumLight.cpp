/*
 * Implements a host light that stands for the global illumination solution: its numbers live in a
 * parameter block, its type and flags in a switch record, and the shading itself is left to the
 * descriptor it creates. Parameter setters end in SetParam, which writes the block and then tells
 * the dependents; getters narrow the caller's validity interval. Construction and destruction
 * maintain a process-wide list of lights, from which the destructor decides whether the system
 * stays enabled. Saving writes the light's own chunks plus the system state once per file, and
 * loading passes on chunks the light does not recognise.
 */
#include "MAXSystem/ORV_GlobalIllumLight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MAXSystem/ORV_GlobalIllumDesc.h"
#include "MAXSystem/ORV_GlobalIllumIcon.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "MAXSystem/Orv_SceneStrings.h"
#include "host/ChunkIO.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/Notify.h"
#include "host/ParamDimension.h"
#include "host/ViewExp.h"
#include "interface/ORV_SystemPanels.h"
#include "system/ORV_System.h"

// The descriptor reports this fixed point as the light's position. Its Illuminate takes the
// direction from the surface normal instead, so the point does not steer the shading.
const Point3 ORV_GLOBALILLUMLIGHTPOS(999999.0f, -999999.0f, 999999.0f);

namespace {

// Both versions hold the same entries: type, user data, animatable, id.
const ParamBlockDescID kParamDesc[ORV_PB_COUNT] = {
    {TYPE_RGBA, nullptr, true, 9},   {TYPE_FLOAT, nullptr, true, 0},  {TYPE_FLOAT, nullptr, true, 1},
    {TYPE_FLOAT, nullptr, true, 2},  {TYPE_FLOAT, nullptr, true, 10}, {TYPE_FLOAT, nullptr, true, 11},
    {TYPE_FLOAT, nullptr, true, 12}, {TYPE_FLOAT, nullptr, true, 13}, {TYPE_FLOAT, nullptr, true, 14},
    {TYPE_FLOAT, nullptr, true, 7},  {TYPE_FLOAT, nullptr, true, 8},  {TYPE_FLOAT, nullptr, true, 15},
    {TYPE_RGBA, nullptr, true, 16},  {TYPE_INT, nullptr, false, 17},  {TYPE_FLOAT, nullptr, true, 18},
    {TYPE_FLOAT, nullptr, true, 19}, {TYPE_FLOAT, nullptr, true, 20}, {TYPE_INT, nullptr, false, 21},
    {TYPE_FLOAT, nullptr, true, 22},
};

// Indexed like kParamDesc, so both tables must change together. The two null names sit at entries
// 13 and 17, the integer parameters.
const char* const kParamNames[ORV_PB_COUNT] = {
    "Color",
    "Power",
    "Contrast",
    "Diffuse Soft",
    "Half Luminous Spread",
    "Luminous Spread",
    "Aspect",
    "Atten Start Near",
    "Atten End Near",
    "Atten Start",
    "Atten End",
    "Decay Radius",
    "Shadow Color",
    nullptr,
    "Atmospheric Opacity",
    "Atmospheric Color Amount",
    "Shadow Density",
    nullptr,
    "Luminous Distance",
};

// Null has two sources here: the parameters listed without a dimension, and an index outside the
// block. Remaining valid indices fall through to defaultDim.
ParamDimension* DimensionOf(int i) {
  switch (i) {
    case ORV_PB_COLOR:
    case ORV_PB_SHADCOLOR: return stdColor255Dim;
    case ORV_PB_ATTENSTART1:
    case ORV_PB_ATTENEND1:
    case ORV_PB_ATTENSTART:
    case ORV_PB_ATTENEND:
    case ORV_PB_DECAY:
    case ORV_PB_TDIST: return stdWorldDim;
    case ORV_PB_ATMOS_OPACITY:
    case ORV_PB_ATMOS_COLAMT: return stdPercentDim;
    case ORV_PB_ATMOS_SHAD:
    case ORV_PB_SHADMULT:
    case ORV_PB_SHAD_COLMAP: return nullptr;
    default: return i >= 0 && i < ORV_PB_COUNT ? defaultDim : nullptr;
  }
}

// The save object of the last system-state write, shared by every light so
// that a file gets the state once; forgotten when a new file is begun.
ISave* g_LastSave = nullptr;
// When set, these callbacks take the place of the host interface's own Save and Load for the
// system state.
ORV_SceneStateSaveProc g_SaveProc = nullptr;
ORV_SceneStateLoadProc g_LoadProc = nullptr;

// Every light alive, to find whether another one is still in the scene.
// Never destroyed: lights may go after every static object of the process.
std::vector<ORV_GlobalIllumLight*>& LiveLights() {
  static auto* lights = new std::vector<ORV_GlobalIllumLight*>;
  return *lights;
}

// Set once the process is ending. Lights destroyed after that (with the
// host's scene, whose owner may outlive the system) leave the system alone.
bool g_Exiting = false;

void WatchForExit() {
  // Registered at the first light, so it runs before the destructors of the
  // objects that existed by then: the system and, as a rule, the host.
  static const bool registered = std::atexit([] { g_Exiting = true; }) == 0;
  (void)registered;
}

// True when a node carries light: a node of the scene, or one of a scene
// being loaded that is about to replace the current one.
bool HeldByNode(ORV_GlobalIllumLight* light) {
  // A light can be alive without a node, so being in the live list is not enough; one dependent
  // that is a node settles it.
  for (ReferenceMaker* holder : light->Dependents())
    if (dynamic_cast<INode*>(holder)) return true;
  return false;
}

// Colour components in [0, 1] as the host's bytes (truncated), and bytes
// (rounded) back to [0, 1].
Color ToBytes(const Color& c) {
  // The cast drops the fraction: 0.5 becomes 127.5 and then 127.
  auto byte = [](float v) { return float(int(v * 255.0f)); };
  return Color(byte(c.r), byte(c.g), byte(c.b));
}

Color FromBytes(const Color& c) {
  // Rounding absorbs small float errors of a conversion: 126.9999 counts as 127 and gives 127 /
  // 255, about 0.498.
  auto unit = [](float v) { return std::round(v) / 255.0f; };
  return Color(unit(c.r), unit(c.g), unit(c.b));
}

// A colour of the host's [0, 1] conversions through its byte form: the
// components made bytes, converted, and the resulting bytes made [0, 1].
template <class Convert>
Color ThroughBytes(const Color& c, Convert convert) {
  // The conversion sees only multiples of 1/255, and its result is snapped to them again. An input
  // of 0.5 therefore enters as 127 / 255, not as 0.5.
  const Color in = ToBytes(c);
  const Color out = convert(Color(in.r / 255.0f, in.g / 255.0f, in.b / 255.0f));
  return FromBytes(Color(out.r * 255.0f, out.g * 255.0f, out.b * 255.0f));
}

}  // namespace

// Versions 0 and 1 share one table; any other version gets null, so a new block layout needs its
// own case here.
const ParamBlockDescID* Orv_GlobalIllumParamDesc(int version) {
  return version == 0 || version == 1 ? kParamDesc : nullptr;
}

// ------------------------------------------------------------ lifecycle

ORV_GlobalIllumLight::ORV_GlobalIllumLight(ORV_System* system)
    : GenLight(OMNI_LGT), m_System(system ? system : Orv_GetSharedSystem()) {
  // The block must exist before the setters below, because each of them writes through m_PBlock.
  ReplaceReference(this, m_PBlock, CreateParameterBlock(kParamDesc, ORV_PB_COUNT, ORV_GLOBALILLUM_PBLOCK_VERSION));
  // Hotspot, fallsize, aspect and target distance get no value here and keep what the new block
  // starts with.
  SetRGBColor(0, Color(1, 1, 1));
  SetIntensity(0, 1.0f);
  SetContrast(0, 0.0f);
  SetDiffuseSoft(0, 0.0f);
  SetAtten(0, ATTEN1_START, 0.0f);
  SetAtten(0, ATTEN1_END, 40.0f);
  SetAtten(0, ATTEN_START, 0.0f);
  SetAtten(0, ATTEN_END, 1.0f);
  SetDecayRadius(0, 0.0f);
  SetShadColor(0, Color(0, 0, 0));
  // Written straight to the block, since SetAtmosShadows would also overwrite the flag in
  // m_Switch.
  SetParam(ORV_PB_ATMOS_SHAD, 0, 0);
  SetAtmosOpacity(0, 0.0f);
  SetAtmosColAmt(0, 0.0f);
  SetShadMult(0, 1.0f);
  SetParam(ORV_PB_SHAD_COLMAP, 0, 0);
  // Called for its side effect: the shared mesh is built now rather than at the first bounding box
  // request.
  Orv_GlobalIllumIconMesh();
  // The light itself is the callback's parameter, so the destructor has to unregister with the
  // same three arguments before the object is gone.
  RegisterNotification(OnNodeRenamed, this, NOTIFY_NODE_RENAMED);
  // One registration serves every light; later ones are refused.
  RegisterNotification(OnFilePreSave, nullptr, NOTIFY_FILE_PRE_SAVE);
  LiveLights().push_back(this);
  WatchForExit();
}

// Undoes the constructor's steps, then decides about the system. The order matters: this light
// must be off the list before the others are examined, or a node still referring to it could make
// it count as its own successor.
ORV_GlobalIllumLight::~ORV_GlobalIllumLight() {
  ReplaceReference<IParamBlock>(this, m_PBlock, nullptr);
  UnRegisterNotification(OnNodeRenamed, this, NOTIFY_NODE_RENAMED);
  auto& lights = LiveLights();
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
  // The system stays on only while another global illumination light is
  // carried by a node. The scene is not walked from its root here: a light
  // may go while the whole tree is being deleted.
  const bool another = std::any_of(lights.begin(), lights.end(), HeldByNode);
  if (!another && !g_Exiting) m_System->SetEnableOrvane(false, false);
}

Class_ID ORV_GlobalIllumLight::ClassID() { return ORV_GLOBALILLUMLIGHTCLASSID; }

// The parameter block is the light's single reference, at index 0.
ReferenceTarget* ORV_GlobalIllumLight::GetReference(int i) { return i == 0 ? m_PBlock : nullptr; }

void ORV_GlobalIllumLight::NotifyRefChanged(const Interval&, ReferenceTarget*, uint32_t, uint32_t) {
  // A change of the block would refresh the parameter panel while the light
  // is edited; the light shows the system's panels instead, so there is
  // nothing to refresh. Dependents hear of the change from the block itself.
}

ORV_GlobalIllumLight* ORV_GlobalIllumLight::Clone() const {
  // The ordinary constructor gives the copy its own notification and list entry; only then is the
  // default block replaced by a clone of this one, so the two lights never share parameters.
  auto* copy = new ORV_GlobalIllumLight(m_System);
  ReplaceReference(copy, copy->m_PBlock, m_PBlock->Clone());
  copy->m_ExclList = m_ExclList;
  copy->m_Switch = m_Switch;
  return copy;
}

// Keeps the light's exclude list in step with the scene: an entry under the old name takes the new
// one at the same index. Incomplete notifications and names not in the list change nothing.
void ORV_GlobalIllumLight::OnNodeRenamed(void* param, NotifyInfo* info) {
  auto* light = static_cast<ORV_GlobalIllumLight*>(param);
  const auto* change = info ? static_cast<const NodeNameChange*>(info->callParam) : nullptr;
  if (!change || !change->oldName || !change->newName) return;
  const int i = light->m_ExclList.FindName(change->oldName);
  if (i >= 0) light->m_ExclList.SetName(i, change->newName);
}

// A later save may get an ISave at the same address as an earlier one. Without this reset it would
// look already served and the new file would lack the system state.
void ORV_GlobalIllumLight::OnFilePreSave(void*, NotifyInfo*) { g_LastSave = nullptr; }

// ---------------------------------------------------------- render cycle

int ORV_GlobalIllumLight::RenderBegin(TimeValue t, uint32_t flags) {
  m_System->RenderBegin(t, flags);
  return 0;
}

int ORV_GlobalIllumLight::RenderEnd(TimeValue t) {
  m_System->RenderEnd(t);
  return 0;
}

namespace {
// One pointer serves all lights, so it describes the latest edit session, not a particular light.
Interface* g_EditInterface = nullptr;  // while a light is edited
}  // namespace

void ORV_GlobalIllumLight::BeginEditParams(Interface* ip, int, ReferenceTarget*) {
  // Set before the panels open, so GetEditInterface already answers while they are being built.
  g_EditInterface = ip;
  Orv_GetSystemPanels().BeginEditParams();
}

void ORV_GlobalIllumLight::EndEditParams(Interface*, int, ReferenceTarget*) {
  // Cleared before the panels close; code running during the close gets null from
  // GetEditInterface.
  g_EditInterface = nullptr;
  Orv_GetSystemPanels().EndEditParams();
}

Interface* ORV_GlobalIllumLight::GetEditInterface() { return g_EditInterface; }

// Passing m_System keeps the descriptor on this light's system; without it the descriptor would
// fall back to the shared one.
ObjLightDesc* ORV_GlobalIllumLight::CreateLightDesc(INode* node) { return new ORV_GlobalIllumDesc(node, m_System); }

// The type follows the switch record, not the OMNI_LGT given to the base class at construction.
// Values 1, 3 and any unlisted one count as a spot.
LightType ORV_GlobalIllumLight::Type() {
  switch (m_Switch.m_Type) {
    case 0: return OMNI_LGT;
    case 2:
    case 4: return DIRECT_LGT;
    default: return SPOT_LGT;
  }
}

// Fills the state the host reads for its own lighting. The valid interval is only narrowed here,
// so the caller must pass one that is already initialised.
void ORV_GlobalIllumLight::EvalLightState(TimeValue t, Interval& valid, LightState* ls) {
  if (!ls) return;
  ls->type = Type();
  // The light is reported as on but black, so colour times intensity contributes nothing through
  // this path, whatever colour the block holds.
  ls->color = Color(0, 0, 0);
  // Capped at 1: a stored 2.5 is reported as 1, while the block keeps 2.5.
  ls->intens = std::min(GetIntensity(t, &valid), 1.0f);
  ls->hotsize = GetHotspot(t, &valid);
  ls->fallsize = GetFallsize(t, &valid);
  ls->useNearAtten = m_Switch.m_UseAttenNear != 0;
  ls->nearAttenStart = GetAtten(t, ATTEN1_START, &valid);
  ls->nearAttenEnd = GetAtten(t, ATTEN1_END, &valid);
  ls->useAtten = m_Switch.m_UseAtten != 0;
  ls->attenStart = GetAtten(t, ATTEN_START, &valid);
  ls->attenEnd = GetAtten(t, ATTEN_END, &valid);
  ls->shape = m_Switch.m_SpotShape;
  ls->aspect = GetAspect(t, &valid);
  ls->overshoot = m_Switch.m_Overshoot != 0;
  ls->shadow = m_Switch.m_Shadow != 0;
  ls->on = true;
  ls->affectDiffuse = m_Switch.m_AffectDiffuse != 0;
  ls->affectSpecular = m_Switch.m_AffectSpecular != 0;
  ls->ambientOnly = m_Switch.m_AmbientOnly != 0;
}

// ------------------------------------------------------------ scene file

void ORV_GlobalIllumLight::SetSceneStateIO(ORV_SceneStateSaveProc save, ORV_SceneStateLoadProc load) {
  // Both callbacks are process-wide. Passing null returns that direction to the host interface.
  g_SaveProc = save;
  g_LoadProc = load;
}

IOResult ORV_GlobalIllumLight::Save(ISave* isave) {
  if (!isave) return IO_OK;
  isave->BeginChunk(ORV_GILIGHT_PBLOCK_CHUNK);
  m_PBlock->Save(isave);
  isave->EndChunk();
  isave->BeginChunk(ORV_GILIGHT_SWITCH_CHUNK);
  // The record is written whole as one value, and LoadOwnChunk compares the chunk's length with
  // its size. Changing the struct's size makes chunks of the former size be skipped on load.
  PutValue(isave, m_Switch);
  isave->EndChunk();
  isave->BeginChunk(ORV_GILIGHT_EXCLUDE_CHUNK);
  m_ExclList.Save(isave);
  isave->EndChunk();
  // With three lights in a file, the first to be saved writes the system state and the other two
  // write only their own three chunks.
  if (isave != g_LastSave) {
    if (g_SaveProc)
      g_SaveProc(isave);
    else if (auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface()))
      host->Save(isave);
    g_LastSave = isave;
  }
  return IO_OK;
}

// Reads chunks until the host reports the end, which is the normal way out. Any other failure to
// open a chunk ends the load with that result.
IOResult ORV_GlobalIllumLight::Load(ILoad* iload) {
  if (!iload) return IO_ERROR;
  for (;;) {
    const IOResult opened = iload->OpenChunk();
    if (opened == IO_END) return IO_OK;
    if (opened != IO_OK) return opened;
    auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface());
    // The light's own chunks come first, then the callback, then the host interface. With no taker
    // the chunk is skipped and loading goes on.
    const IOResult result = LoadOwnChunk(iload) ? IO_OK
                            : g_LoadProc        ? g_LoadProc(iload)
                            : host              ? host->Load(iload)
                                                : IO_OK;
    // Closed before the result is checked, so opened and closed chunks stay paired on the error
    // path too.
    iload->CloseChunk();
    if (result != IO_OK) return result;
  }
}

// The result tells whether the chunk id belongs to the light, not whether its content was usable.
// False sends the chunk on to the system state loaders in Load.
bool ORV_GlobalIllumLight::LoadOwnChunk(ILoad* iload) {
  // A damaged chunk of the light's own keeps what it held; the rest loads.
  switch (iload->CurChunkID()) {
    case ORV_GILIGHT_PBLOCK_CHUNK: m_PBlock->Load(iload); return true;
    case ORV_GILIGHT_SWITCH_CHUNK: {
      ORV_GlobalIllumSwitches switches;
      // The length is compared before reading, and the value goes to a local first, so a short or
      // failed read cannot leave m_Switch half changed.
      if (iload->BytesLeft() == sizeof switches && GetValue(iload, switches) == IO_OK) m_Switch = switches;
      return true;
    }
    case ORV_GILIGHT_EXCLUDE_CHUNK: {
      NameTab names;
      // Loaded into a temporary so that a failed read leaves the present list whole.
      if (names.Load(iload) == IO_OK) m_ExclList = names;
      return true;
    }
    default: return false;
  }
}

// ------------------------------------------------------------ parameters

const char* ORV_GlobalIllumLight::GetParameterName(int i) {
  // Null means either an index out of range or one of the parameters without a name.
  return i >= 0 && i < ORV_PB_COUNT ? kParamNames[i] : nullptr;
}

ParamDimension* ORV_GlobalIllumLight::GetParameterDim(int i) { return DimensionOf(i); }

void ORV_GlobalIllumLight::Changed() { NotifyDependents(FOREVER(), PART_ALL, REFMSG_CHANGE); }

template <class T>
void ORV_GlobalIllumLight::SetParam(int i, TimeValue t, T v) {
  // The value goes in before the notification, so a dependent that reads back at once sees the new
  // one.
  m_PBlock->SetValue(i, t, v);
  Changed();
}

template <class T>
T ORV_GlobalIllumLight::GetParam(int i, TimeValue t, Interval* valid) const {
  // Starts at forever and takes on the parameter's own validity. The caller's interval is then
  // intersected with it: 0 to 100 against 50 to 200 leaves 50 to 100. A null pointer skips this.
  Interval iv = FOREVER();
  T v{};
  m_PBlock->GetValue(i, t, v, iv);
  if (valid) *valid &= iv;
  return v;
}

void ORV_GlobalIllumLight::SetRGBColor(TimeValue t, const Color& c) { SetParam(ORV_PB_COLOR, t, c); }
Color ORV_GlobalIllumLight::GetRGBColor(TimeValue t, Interval* valid) {
  return GetParam<Color>(ORV_PB_COLOR, t, valid);
}

// No HSV value is stored. The colour is converted and kept as RGB, so reading it back may differ
// by a byte step.
void ORV_GlobalIllumLight::SetHSVColor(TimeValue t, const Color& hsv) { SetRGBColor(t, ThroughBytes(hsv, HSVtoRGB)); }

Color ORV_GlobalIllumLight::GetHSVColor(TimeValue t, Interval* valid) {
  return ThroughBytes(GetRGBColor(t, valid), RGBtoHSV);
}

void ORV_GlobalIllumLight::SetIntensity(TimeValue t, float v) { SetParam(ORV_PB_INTENSITY, t, v); }
float ORV_GlobalIllumLight::GetIntensity(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_INTENSITY, t, valid);
}
void ORV_GlobalIllumLight::SetContrast(TimeValue t, float v) { SetParam(ORV_PB_CONTRAST, t, v); }
float ORV_GlobalIllumLight::GetContrast(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_CONTRAST, t, valid);
}
void ORV_GlobalIllumLight::SetDiffuseSoft(TimeValue t, float v) { SetParam(ORV_PB_DIFFSOFT, t, v); }
float ORV_GlobalIllumLight::GetDiffuseSoft(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_DIFFSOFT, t, valid);
}

void ORV_GlobalIllumLight::SetHotspot(TimeValue t, float v) {
  // The upper limit is 90 because the fallsize is kept at twice the hotspot and must not pass 180.
  // A hotspot of 60 stores 60 and 120.
  v = std::clamp(v, 0.5f, 90.0f);
  // Written without notifying; the SetParam that follows announces both values together, so
  // dependents do not see a mismatched pair.
  m_PBlock->SetValue(ORV_PB_HOTSIZE, t, v);
  SetParam(ORV_PB_FALLSIZE, t, 2.0f * v);
}

float ORV_GlobalIllumLight::GetHotspot(TimeValue t, Interval* valid) {
  // The two sizes are separate parameters and can disagree, for example after a load. With 50 and
  // 40 stored, the hotspot reads as 40, never wider than the fallsize. Both reads narrow the
  // interval.
  return std::min(GetParam<float>(ORV_PB_HOTSIZE, t, valid), GetParam<float>(ORV_PB_FALLSIZE, t, valid));
}

void ORV_GlobalIllumLight::SetFallsize(TimeValue t, float v) {
  // The mirror of SetHotspot: a request for 200 becomes 180 and sets the hotspot to 90.
  v = std::clamp(v, 0.5f, 180.0f);
  m_PBlock->SetValue(ORV_PB_FALLSIZE, t, v);
  SetParam(ORV_PB_HOTSIZE, t, v * 0.5f);
}

float ORV_GlobalIllumLight::GetFallsize(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_FALLSIZE, t, valid);
}

void ORV_GlobalIllumLight::SetAtten(TimeValue t, int which, float v) {
  // The selector is added to the first attenuation index, so the four block entries must stay
  // adjacent and in the selector's order. Other selectors are ignored.
  if (which >= ATTEN1_START && which <= ATTEN_END) SetParam(ORV_PB_ATTENSTART1 + which, t, v);
}

float ORV_GlobalIllumLight::GetAtten(TimeValue t, int which, Interval* valid) {
  // An unknown selector gives 0 and leaves the interval untouched.
  return which >= ATTEN1_START && which <= ATTEN_END ? GetParam<float>(ORV_PB_ATTENSTART1 + which, t, valid) : 0.0f;
}

void ORV_GlobalIllumLight::SetAspect(TimeValue t, float v) { SetParam(ORV_PB_ASPECT, t, v); }
float ORV_GlobalIllumLight::GetAspect(TimeValue t, Interval* valid) { return GetParam<float>(ORV_PB_ASPECT, t, valid); }
void ORV_GlobalIllumLight::SetDecayRadius(TimeValue t, float v) { SetParam(ORV_PB_DECAY, t, v); }
float ORV_GlobalIllumLight::GetDecayRadius(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_DECAY, t, valid);
}
void ORV_GlobalIllumLight::SetTDist(TimeValue t, float v) { SetParam(ORV_PB_TDIST, t, v); }
float ORV_GlobalIllumLight::GetTDist(TimeValue t, Interval* valid) { return GetParam<float>(ORV_PB_TDIST, t, valid); }

void ORV_GlobalIllumLight::SetShadColor(TimeValue t, const Color& c) { SetParam(ORV_PB_SHADCOLOR, t, c); }
Color ORV_GlobalIllumLight::GetShadColor(TimeValue t, Interval* valid) {
  return GetParam<Color>(ORV_PB_SHADCOLOR, t, valid);
}

void ORV_GlobalIllumLight::SetShadMult(TimeValue t, float v) { SetParam(ORV_PB_SHADMULT, t, v); }
float ORV_GlobalIllumLight::GetShadMult(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_SHADMULT, t, valid);
}
void ORV_GlobalIllumLight::SetAtmosOpacity(TimeValue t, float v) { SetParam(ORV_PB_ATMOS_OPACITY, t, v); }
float ORV_GlobalIllumLight::GetAtmosOpacity(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_ATMOS_OPACITY, t, valid);
}
void ORV_GlobalIllumLight::SetAtmosColAmt(TimeValue t, float v) { SetParam(ORV_PB_ATMOS_COLAMT, t, v); }
float ORV_GlobalIllumLight::GetAtmosColAmt(TimeValue t, Interval* valid) {
  return GetParam<float>(ORV_PB_ATMOS_COLAMT, t, valid);
}

void ORV_GlobalIllumLight::SetAtmosShadows(TimeValue t, int on) {
  // The flag is kept twice, in the switch record and in the block. The record is updated first, so
  // both agree when SetParam notifies.
  m_Switch.m_AtmosShadows = int16_t(on);
  SetParam(ORV_PB_ATMOS_SHAD, t, on);
}

// Reads the block's copy, not the one in m_Switch.
int ORV_GlobalIllumLight::GetAtmosShadows(TimeValue t) { return GetParam<int>(ORV_PB_ATMOS_SHAD, t); }
void ORV_GlobalIllumLight::SetUseShadowColorMap(TimeValue t, int on) { SetParam(ORV_PB_SHAD_COLMAP, t, on); }
int ORV_GlobalIllumLight::GetUseShadowColorMap(TimeValue t) { return GetParam<int>(ORV_PB_SHAD_COLMAP, t); }

NameTab& ORV_GlobalIllumLight::GetExclList() {
  // The list is filled from the system's global exclusions at each call. The reference returned is
  // to the light's member and lasts only as long as the light.
  Orv_NameTableToMAXNameTab(m_System->m_GlobalExclude, m_ExclList);
  return m_ExclList;
}

// -------------------------------------------------------------- switches

void ORV_GlobalIllumLight::SetSwitch(int16_t& sw, int on, bool notify) {
  // Works on whichever field of the switch record is passed in. With notify false the caller can
  // change several and announce them once.
  sw = int16_t(on);
  if (notify) Changed();
}

// -------------------------------------------------------------- viewport

float ORV_GlobalIllumLight::IconScale(TimeValue t, INode* node, ViewExp* vpt) const {
  // Without a view or a node there is no distance to scale by, so the icon keeps its modelled
  // size.
  if (!vpt || !node) return 1.0f;
  // The host's non-scaling object size is 1.
  constexpr float kNonScalingObjectSize = 1.0f;
  // Ties the icon's size to the view at the node's position. A screen factor of 720 gives a scale
  // of 2, putting the octahedron's corners 16 units from its centre instead of 8.
  return vpt->GetScreenScaleFactor(node->GetObjectTM(t).GetTrans()) * kNonScalingObjectSize / 360.0f;
}

void ORV_GlobalIllumLight::GetLocalBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box) {
  const Box3 icon = Orv_GlobalIllumIconMesh().getBoundingBox();
  const float scale = IconScale(t, node, vpt);
  // Scaling both corners suffices because the icon is centred on the origin: at scale 2 the box
  // runs from -16 to 16 on each axis.
  box = Box3(icon.pmin * scale, icon.pmax * scale);
}

void ORV_GlobalIllumLight::GetWorldBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box) {
  Box3 local;
  GetLocalBoundBox(t, node, vpt, local);
  const Matrix3 tm = node ? node->GetObjectTM(t) : Matrix3();
  box.Init();
  // The three low bits of k pick the maximum or minimum per axis: k = 5 takes maximum x, minimum y
  // and maximum z. All eight corners are transformed because under a rotation any of them may
  // become an extreme.
  for (int k = 0; k < 8; ++k) {
    const Point3 corner((k & 1) ? local.pmax.x : local.pmin.x, (k & 2) ? local.pmax.y : local.pmin.y,
                        (k & 4) ? local.pmax.z : local.pmin.z);
    box += corner * tm;
  }
}

// Uses the mesh's own size: with no node or view passed in, there is nothing to derive a screen
// scale from.
void ORV_GlobalIllumLight::GetDeformBBox(TimeValue, Box3& box) { box = Orv_GlobalIllumIconMesh().getBoundingBox(); }
