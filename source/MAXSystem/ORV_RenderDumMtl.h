#pragma once
// ORV_RenderDumMtl: the material the renderer shades nodes without one
// with: a fixed grey diffuse colour lit by the point's lights, with no
// highlight, no emission and no reflection (shininess 0).

#include "host/Mtl.h"

class ORV_RenderDumMtl : public Mtl {
 public:
  static Color DiffuseColor() { return Color(0.5f, 0.5f, 0.5f); }

  Class_ID ClassID() override { return Class_ID(0x7fbe002a, 0x10); }
  Color GetAmbient(int = 0) override { return DiffuseColor(); }
  Color GetDiffuse(int = 0) override { return DiffuseColor(); }
  Color GetSpecular(int = 0) override { return Color(0, 0, 0); }
  float GetShininess(int = 0) override { return 0.0f; }
  float GetShinStr(int = 0) override { return 0.0f; }
  float GetXParency(int = 0) override { return 0.0f; }
  // Ambient plus the diffuse light of every light of the context.
  void Shade(ShadeContext& sc) override;
};
