/*
 * Maps each scene-file chunk identifier to a value kind and, for plain values, a pair of functions
 * that move the setting between ORV_System and 32 raw bits. A save walks the table from
 * Orv_SceneSettings and calls the getters; a load finds the row by identifier and hands the bits
 * to its setter. Orv_SceneValueSize tells how many of those bits' bytes the file holds. The table
 * is constant, so the only state touched is the system passed to a row's functions.
 */
#include "MAXSystem/ORV_SceneChunks.h"

#include <bit>
#include <iterator>

#include "system/ORV_System.h"

namespace {

using V = ORV_SceneValue;

// Carries the float's bit pattern, not its numeric value: 1.0f becomes 0x3F800000 and ToFloat
// gives back exactly 1.0f, where an integer cast would lose fractions.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }
float ToFloat(uint32_t bits) { return std::bit_cast<float>(bits); }
// Wraps modulo 2^32, so -1 travels as 0xFFFFFFFF and the int32_t cast in ORV_INT's setter restores
// -1.
uint32_t I(int32_t v) { return uint32_t(v); }

// Expands to two captureless lambdas with a comma between them, filling m_Get and m_Set of one
// row. The getter gives exactly 0 or 1, while the setter takes any nonzero value as true. It
// serves both 4-byte and 1-byte flags, because the width comes from the row's value kind.
#define ORV_FLAG(member, setter)                                      \
  [](const ORV_System& s) -> uint32_t { return s.member ? 1u : 0u; }, \
      [](ORV_System& s, uint32_t v) { s.setter(v != 0); }
#define ORV_INT(member, setter) \
  [](const ORV_System& s) -> uint32_t { return I(s.member); }, [](ORV_System& s, uint32_t v) { s.setter(int32_t(v)); }
#define ORV_FLOAT(member, setter) \
  [](const ORV_System& s) -> uint32_t { return F(s.member); }, [](ORV_System& s, uint32_t v) { s.setter(ToFloat(v)); }

// Rows are in writing order, not numeric order (0x5414 is followed by 0x5445), so moving a row
// changes the order of saved chunks. Lists, file names and module records have neither getter nor
// setter and must be handled by their kind. Test each pointer separately before calling it, since
// 0x5405 has a getter but no setter.
const ORV_SceneSetting kSceneSettings[] = {
    {0x5401, V::Int, ORV_INT(m_MaxSteps, SetMaxSteps)},
    {0x5402, V::Float, ORV_FLOAT(m_StopConvergence, SetStopConvergence)},
    {0x5403, V::Flag4, ORV_FLAG(m_UseAmbience, SetUseAmbience)},
    // Loading never creates or removes the light that is being loaded.
    {0x5404, V::Flag4, [](const ORV_System& s) -> uint32_t { return s.GetEnableOrvane() ? 1u : 0u; },
     [](ORV_System& s, uint32_t v) { s.SetEnableOrvane(v != 0, false); }},
    // Written for the file's sake; the loaded value is not applied.
    {0x5405, V::Flag4, [](const ORV_System& s) -> uint32_t { return s.m_StandardLights ? 1u : 0u; }, nullptr},
    {0x5406, V::Flag4, ORV_FLAG(m_UseConvergence, SetUseConvergence)},
    {0x5407, V::Flag4, ORV_FLAG(m_UseGamma, SetUseGamma)},
    {0x5408, V::Float, ORV_FLOAT(m_Gamma, SetGamma)},
    {0x5410, V::Flag4, ORV_FLAG(m_ExcludeParticles, SetExcludeParticles)},
    {0x5411, V::Flag4, ORV_FLAG(m_PreviewUpdate, SetPreviewUpdate)},
    {0x5412, V::Int, ORV_INT(m_UpdateSteps, SetUpdateSteps)},
    {0x5413, V::Flag4, ORV_FLAG(m_NormalizeOutput, SetNormalizeOutput)},
    {0x5414, V::Int, ORV_INT(m_SpecularLimit, SetSpecularLimit)},
    {0x5445, V::Int, ORV_INT(m_SpecularSamples, SetSpecularSamples)},
    {0x5700, V::Flag4, ORV_FLAG(m_DoSpecular, SetDoSpecular)},
    {0x5901, V::Byte, ORV_FLAG(m_ImportSolution, SetImportSolution)},
    {0x5902, V::ImportFile, nullptr, nullptr},
    {0x5903, V::Byte, ORV_FLAG(m_ExportSolution, SetExportSolution)},
    {0x5904, V::ExportFile, nullptr, nullptr},
    {0x5422, V::Byte, ORV_FLAG(m_ShowSourcePatch, SetShowSourcePatch)},
    {0x5423, V::Byte, ORV_FLAG(m_OverlayWireframe, SetOverlayWireframe)},
    {0x5424, V::Byte, [](const ORV_System& s) -> uint32_t { return s.m_FrontShading; },
     [](ORV_System& s, uint32_t v) { s.SetFrontShading(uint8_t(v)); }},
    {0x5425, V::Byte, [](const ORV_System& s) -> uint32_t { return s.m_BackShading; },
     [](ORV_System& s, uint32_t v) { s.SetBackShading(uint8_t(v)); }},
    {0x5426, V::Byte, ORV_FLAG(m_ShowSolution, SetShowSolution)},
    {0x5429, V::Int, ORV_INT(m_MinSubdivisions, SetMinSubdivisions)},
    {0x5430, V::Float, ORV_FLOAT(m_MaxSurfaceArea, SetMaxSurfaceArea)},
    {0x5431, V::Float, ORV_FLOAT(m_MinSurfaceArea, SetMinSurfaceArea)},
    {0x5432, V::Float, ORV_FLOAT(m_AdaptiveTolerance, SetAdaptiveTolerance)},
    {0x5433, V::Byte, ORV_FLAG(m_UseMinSubs, SetUseMinSubs)},
    {0x5434, V::Byte, ORV_FLAG(m_UseMaxArea, SetUseMaxArea)},
    {0x5435, V::Byte, ORV_FLAG(m_DoAdaptiveMeshing, SetDoAdaptiveMeshing)},
    {0x5436, V::Byte, ORV_FLAG(m_DoMeshing, SetDoMeshing)},
    {0x5437, V::Byte, ORV_FLAG(m_AutoVertexColors, SetAutoVertexColors)},
    {0x5440, V::Byte, [](const ORV_System& s) -> uint32_t { return s.m_Distribution; },
     [](ORV_System& s, uint32_t v) { s.SetDistribution(uint8_t(v)); }},
    {0x5438, V::Byte, ORV_FLAG(m_UsePriorityList, SetUsePriorityList)},
    {0x5444, V::Byte, ORV_FLAG(m_UseOnlyPriority, SetUseOnlyPriority)},
    {0x5439, V::PriorityList, nullptr, nullptr},
    {0x5600, V::GlobalExclude, nullptr, nullptr},
    {0x5441, V::SolverRecords, nullptr, nullptr},
    {0x5442, V::AccelRecords, nullptr, nullptr},
    {0x5443, V::DistributionRecords, nullptr, nullptr},
    {0x5453, V::AccelSelection, nullptr, nullptr},
    {0x5454, V::DistributionSelection, nullptr, nullptr},
    {0x5446, V::Byte, [](const ORV_System& s) -> uint32_t { return uint8_t(s.m_SpecularDecay); },
     [](ORV_System& s, uint32_t v) { s.SetSpecularDecay(int32_t(v)); }},
    {0x5447, V::Byte, ORV_FLAG(m_SpecularDirectOnly, SetSpecularDirectOnly)},
    {0x5448, V::Byte, ORV_FLAG(m_AdaptiveDirectOnly, SetAdaptiveDirectOnly)},
    {0x5450, V::Byte, ORV_FLAG(m_ValidateGeometry, SetValidateGeometry)},
    {0x5451, V::Byte, [](const ORV_System& s) -> uint32_t { return s.m_ReservedSceneFlag ? 1u : 0u; },
     [](ORV_System& s, uint32_t v) { s.m_ReservedSceneFlag = v != 0; }},
    {0x5452, V::Byte, [](const ORV_System& s) -> uint32_t { return s.GetEnableRadiosity() ? 1u : 0u; },
     [](ORV_System& s, uint32_t v) { s.SetEnableRadiosity(v != 0); }},
};

#undef ORV_FLAG
#undef ORV_INT
#undef ORV_FLOAT

}  // namespace

const ORV_SceneSetting* Orv_SceneSettings(int& count) {
  count = int(std::size(kSceneSettings));
  return kSceneSettings;
}

// Scans linearly because the rows are not sorted by identifier. If two rows shared an identifier,
// the first would win and the second would never be found.
const ORV_SceneSetting* Orv_FindSceneSetting(uint16_t chunk) {
  for (const ORV_SceneSetting& setting : kSceneSettings)
    if (setting.m_Chunk == chunk) return &setting;
  return nullptr;
}

// Flags come in both widths: 0x5403 is Flag4 and takes 4 bytes, 0x5422 is Byte and takes 1.
uint32_t Orv_SceneValueSize(ORV_SceneValue value) {
  switch (value) {
    case V::Int:
    case V::Float:
    case V::Flag4: return 4;
    case V::Byte: return 1;
    // Here 0 means that the kind has no fixed size, not that its chunk is empty.
    default: return 0;
  }
}
