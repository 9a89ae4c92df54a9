#pragma once
// A texture map: a colour (with alpha) evaluated at a shading point. Maps may
// hold maps of their own (sub-maps).

#include "host/Color.h"
#include "host/MtlBase.h"

class ShadeContext;

class Texmap : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  virtual AColor EvalColor(ShadeContext& sc) = 0;
  // Luminance of the colour.
  virtual float EvalMono(ShadeContext& sc);

  // The map channel whose texture vertices place this map (1 by default).
  int GetMapChannel() const { return m_MapChannel; }
  void SetMapChannel(int ch) { m_MapChannel = ch; }

 private:
  int m_MapChannel = 1;
};
