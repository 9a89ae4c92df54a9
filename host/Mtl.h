#pragma once
// A material: the colours the host's panels show, optional sub-materials
// (chosen by a face's material id) and the shading operation the renderer
// calls at every visible point.

#include "host/Color.h"
#include "host/MtlBase.h"

class ShadeContext;

class Mtl : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }

  virtual Color GetAmbient(int mtlNum = 0) = 0;
  virtual Color GetDiffuse(int mtlNum = 0) = 0;
  virtual Color GetSpecular(int mtlNum = 0) = 0;
  // Glossiness 0..1 and its strength.
  virtual float GetShininess(int mtlNum = 0) = 0;
  virtual float GetShinStr(int mtlNum = 0) = 0;
  // Transparency 0 (opaque) .. 1.
  virtual float GetXParency(int mtlNum = 0) = 0;
  // The light the material gives off by itself, linear (it may exceed 1);
  // none unless the material emits.
  virtual Color GetEmittedLight(int = 0) { return Color(0.0f, 0.0f, 0.0f); }

  virtual int NumSubMtls() { return 0; }
  virtual Mtl* GetSubMtl(int) { return nullptr; }
  virtual void SetSubMtl(int, Mtl*) {}

  // Shades the point sc describes: fills sc.out with the colour leaving the
  // surface towards the viewer and the transparency.
  virtual void Shade(ShadeContext& sc) = 0;
};
