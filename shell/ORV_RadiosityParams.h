#pragma once
// The parameters that the radiosity material and the radiosity texture share,
// kept in one host parameter block of the same layout in both, and the
// physically sensible values the shell derives from them.
//
// Contract: whatever the block holds, the values read back satisfy energy
// conservation: every reflectance and transmission channel is in
// [0, ORV_MAXREFLECTANCE], and diffuse + specular reflectance + transmission
// of a channel stays at or below ORV_MAXREFLECTANCE (the diffuse part gives
// way first). Emission is radiant exitance, energy per unit area: the
// emission colour times the strength, so an emitter's brightness does not
// depend on how finely it is meshed.

#include "host/Color.h"
#include "host/Interval.h"

class IParamBlock;
class ORV_Surface;

// Indices (and ids) of the block's parameters.
enum ORV_RadiosityParam {
  ORV_RP_DIFFUSE = 0,           // colour: diffuse reflectance
  ORV_RP_DIFFUSESTRENGTH = 1,   // float 0..1: share of the diffuse colour reflected
  ORV_RP_EMISSIONCOLOR = 2,     // colour: hue of the emitted light
  ORV_RP_EMISSIONSTRENGTH = 3,  // float >= 0: exitance per unit of colour
  ORV_RP_REFLECTANCE = 4,       // colour: mirror (specular) reflectance
  ORV_RP_TRANSMISSION = 5,      // colour: specular transmission
  ORV_RP_IOR = 6,               // float: index of refraction
  ORV_RP_TWOSIDED = 7,          // int: receives light on its back as well
  ORV_RP_COUNT = 8,
};

inline constexpr int ORV_RADIOSITYPARAMS_VERSION = 1;
inline constexpr float ORV_MAXREFLECTANCE = 0.98f;

// The sanitised values at one time.
struct ORV_RadiosityValues {
  Color m_Diffuse{0.5f, 0.5f, 0.5f};  // colour before the strength is applied
  float m_DiffuseStrength = 1.0f;
  Color m_EmissionColor{1.0f, 1.0f, 1.0f};
  float m_EmissionStrength = 0.0f;
  Color m_Reflectance;
  Color m_Transmission;
  float m_IOR = 1.5f;
  bool m_TwoSided = false;

  // Emission colour times strength.
  Color Emission() const;
  // The diffuse reflectance of a base colour (the parameter's or a map's):
  // base times the strength, clamped and lowered so that the surface reflects
  // and transmits no more light than it receives.
  Color DiffuseReflectance(const Color& base) const;
  bool Emits() const;
  bool Reflects() const;
  bool Transmits() const;
  bool ReflectsDiffusely() const;
  // Fills the surface's material data: flags, index of refraction, opacity,
  // diffuse strength, meshing criteria left to the system, the diffuse
  // reflectance of base and the emission, reflectance and transmission.
  void FillSurface(ORV_Surface& s, const Color& base) const;
};

// A new block with the defaults: grey diffuse at full strength, no emission
// (white at strength 0), no reflection or transmission, index 1.5, one-sided.
IParamBlock* Orv_CreateRadiosityParamBlock();
// The sanitised values of block at t; valid narrows to how long they hold.
// A null block or one of another layout gives the defaults.
ORV_RadiosityValues Orv_GetRadiosityValues(const IParamBlock* block, TimeValue t, Interval* valid = nullptr);
// True when block has the layout of Orv_CreateRadiosityParamBlock.
bool Orv_IsRadiosityParamBlock(const IParamBlock* block);
