#pragma once
// How a parameter's value is shown to the user: the factor between the
// stored value and the displayed one (colours 0..1 shown as 0..255, fractions
// as percent, lengths in system units).

class ParamDimension {
 public:
  explicit ParamDimension(float displayScale = 1.0f) : m_Scale(displayScale) {}
  virtual ~ParamDimension() = default;
  // Stored value to displayed value, and back.
  virtual float Convert(float value) const { return value * m_Scale; }
  virtual float UnConvert(float shown) const { return shown / m_Scale; }

 private:
  float m_Scale;
};

extern ParamDimension* defaultDim;
extern ParamDimension* stdWorldDim;
extern ParamDimension* stdColor255Dim;
extern ParamDimension* stdPercentDim;
