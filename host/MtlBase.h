#pragma once
// Common base of materials and texture maps: a name, the class identity, the
// sub-maps (map slots) and what the material needs from the renderer.

#include <string>

#include "host/Class_ID.h"
#include "host/Interval.h"
#include "host/ReferenceTarget.h"

class Texmap;

// Requirement flag: the material maps every face onto the unit square.
constexpr unsigned MTLREQ_FACEMAP = 0x20;

class MtlBase : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override = 0;
  Class_ID ClassID() override = 0;

  const char* GetName() const { return m_Name.c_str(); }
  void SetName(const char* name) { m_Name = name ? name : ""; }

  virtual int NumSubTexmaps() { return 0; }
  virtual Texmap* GetSubTexmap(int) { return nullptr; }
  virtual void SetSubTexmap(int, Texmap*) {}

  // MTLREQ_* flags for sub-material subMtlNum (-1: all of them).
  virtual unsigned Requirements(int subMtlNum);
  void SetFaceMap(bool on) { m_FaceMap = on; }

  // Prepares the material for rendering at t; narrows valid to how long its
  // parameters stay the same.
  virtual void Update(TimeValue, Interval& valid) { valid &= FOREVER(); }

 private:
  std::string m_Name;
  bool m_FaceMap = false;
};
