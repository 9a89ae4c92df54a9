// Exitance storage and read-back: output adjustment of vertex values, the
// environment-wide light statistics and the resets of stored light.

#include <algorithm>
#include <cmath>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_EnvironmentProgress.h"
#include "environment/ORV_EnvironmentSettings.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"

namespace {

// Largest mean reflectance channel the interreflection factor is computed
// for: a white material unpacks slightly above 1, and 1 itself has no finite
// factor, so the factor is capped at 1000.
constexpr float kMaxMeanReflectance = 0.999f;

// Reaches vertices through the surfaces that own them, so a corner shared by several elements is
// visited once. The tables hold non-const pointers, so f may change vertices although env is
// const.
template <class F>
void ForEachVertex(const ORV_Environment& env, F&& f) {
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Surface* surface : instance->m_Surfaces)
      for (ORV_Vertex* v : surface->m_Vertices) f(*v);
}

}  // namespace

// The order matters: ambient light is added first so that it is normalised and gamma-corrected
// with the rest, and the reflectance multiplies last, outside both. With exitance 2, ambient 1,
// maximum 6, gamma off and reflectance 0.5 the result is (2 + 1) / 6 * 0.5 = 0.25.
ORV_Color3 Orv_AdjustExitance(const ORV_ExitanceOutput& output, const ORV_Color3& exitance,
                              const ORV_PackedColor& color, bool adjust, bool raw) {
  const ORV_EnvironmentSettings& s = output.settings;
  ORV_Color3 c = exitance;
  if (s.UseAmbience) c += output.ambient;
  if (adjust) {
    // The maximum is 0 after a reset; values then stay undivided.
    if (s.NormalizeOutput && output.maxIntensity > 0.0f) c /= output.maxIntensity;
    if (s.UseGamma) c.GammaCorrect(s.Gamma);
  }
  if (raw) return c;
  return Orv_UnpackColor(color) * c;
}

ORV_ExitanceOutput Orv_GetExitanceOutput(const ORV_Environment* env) {
  ORV_ExitanceOutput output;
  output.settings = Orv_GetEnvironmentSettings(env ? env->GetSystem() : nullptr);
  if (env) {
    output.ambient = env->m_Ambient;
    output.maxIntensity = env->m_MaxIntensity;
  }
  return output;
}

ORV_Color3 ORV_Vertex::GetAdjustedExitance(bool adjust, bool raw) const {
  return Orv_AdjustExitance(Orv_GetExitanceOutput(GetEnvironment()), m_Exitance, m_Color, adjust, raw);
}

void ORV_Environment::ResetVertexExitance() {
  m_MaxIntensity = 0.0f;
  ForEachVertex(*this, [](ORV_Vertex& v) { v.m_Exitance.Black(); });
  for (ORV_Instance* instance : m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      if (p)
        for (ORV_Element* e : p->m_Elements)
          if (e) e->m_MeanExcess.Black();
}

void ORV_Environment::FindMaxIntensity() {
  float maximum = 0.0f;
  // Unadjusted values leave out normalisation, so the previous maximum cannot influence the new
  // one. Reflectance, and the ambient term when enabled, are included.
  ForEachVertex(*this, [&](ORV_Vertex& v) { maximum = std::max(maximum, v.GetAdjustedExitance(false, false).Max()); });
  m_MaxIntensity = maximum;
}

void ORV_Environment::GetEnvironmentStats() {
  m_TotalUnshot = 0.0f;
  m_TotalArea = 0.0f;
  m_MaxIntensity = 0.0f;
  ORV_Color3 reflectance;
  for (ORV_Instance* instance : m_Instances)
    for (ORV_Patch* p : instance->m_Patches) {
      const ORV_Color3& u = p->m_Unshot;
      // Magnitudes are summed so that channels of opposite sign do not cancel: unshot (-1, 2, 0)
      // on area 10 counts as 30, not 10.
      m_TotalUnshot += (std::fabs(u.r) + std::fabs(u.g) + std::fabs(u.b)) * p->m_Area;
      m_TotalArea += p->m_Area;
      reflectance += Orv_UnpackColor(p->m_Reflectance) * p->m_Area;
    }
  FindMaxIntensity();
  if (m_TotalArea > 0.0f) reflectance /= m_TotalArea;
  // A mean reflectance of 0.5 gives the factor 2. Without any area the reflectance is not divided.
  for (int c = 0; c < 3; ++c) m_Interreflection[c] = 1.0f / (1.0f - std::min(reflectance[c], kMaxMeanReflectance));
}

// Reads the total area and interreflection that GetEnvironmentStats computes, so that must run
// first. Both powers accumulate over calls until ResetAmbient.
void ORV_Environment::UpdateAmbient(const ORV_Color3& unsentPower, float shotPower, float capturedPower) {
  m_ShotPower += shotPower;
  m_CapturedPower += capturedPower;
  if (!(m_TotalArea > 0.0f)) {
    m_Ambient.Black();
    return;
  }
  // Before any power is shot the scene counts as closed. The clamp keeps rounding in the two sums
  // from giving a fraction above 1.
  const float captured = m_ShotPower > 0.0f ? std::clamp(m_CapturedPower / m_ShotPower, 0.0f, 1.0f) : 1.0f;
  for (int c = 0; c < 3; ++c) {
    // The mean reflectance the interreflection factor was made from.
    const float rho = m_Interreflection[c] > 0.0f ? 1.0f - 1.0f / m_Interreflection[c] : 0.0f;
    // With rho 0.5, captured 0.5, unsent power 30 and area 10 this is 0.5 / 0.75 * 3 = 2. The cap
    // on rho keeps the divisor above zero.
    m_Ambient[c] = captured / (1.0f - rho * captured) * unsentPower[c] / m_TotalArea;
  }
}

void ORV_Environment::ResetAmbient() {
  m_Ambient.Black();
  m_ShotPower = 0.0f;
  m_CapturedPower = 0.0f;
}

void ORV_Environment::DiffuseShade() {
  for (ORV_Instance* instance : m_Instances)
    for (ORV_Surface* surface : instance->m_Surfaces)
      for (ORV_Vertex* v : surface->m_Vertices) {
        // Checked before each vertex; after a cancel the vertices already shaded keep their new
        // values.
        if (Orv_EnvironmentCancelled(m_System)) return;
        v->m_Exitance = Orv_UnpackColor(v->m_Color);
      }
}
