#pragma once
// A material made of sub-materials: a face uses sub-material (material id
// modulo the count). Empty slots shade black.

#include <vector>

#include "host/Mtl.h"

class MultiMtl : public Mtl {
 public:
  static Class_ID GetClassID() { return Class_ID(0x200, 0); }
  explicit MultiMtl(int count = 0);
  ~MultiMtl() override;

  Class_ID ClassID() override { return GetClassID(); }
  void SetNumSubMtls(int n);
  int NumSubMtls() override { return int(m_Subs.size()); }
  Mtl* GetSubMtl(int i) override;
  void SetSubMtl(int i, Mtl* m) override;
  // The sub-material a face with material id mtlNum uses; null when empty.
  Mtl* SubFor(int mtlNum);

  Color GetAmbient(int mtlNum = 0) override;
  Color GetDiffuse(int mtlNum = 0) override;
  Color GetSpecular(int mtlNum = 0) override;
  float GetShininess(int mtlNum = 0) override;
  float GetShinStr(int mtlNum = 0) override;
  float GetXParency(int mtlNum = 0) override;
  void Shade(ShadeContext& sc) override;
  int NumRefs() override { return NumSubMtls(); }
  ReferenceTarget* GetReference(int i) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  std::vector<Mtl*> m_Subs;
};
