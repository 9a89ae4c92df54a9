#pragma once
// Class identity of host objects: the super-class (what kind of thing an object
// is: geometry, camera, light, material, ...) and the two-part Class_ID that
// names its concrete class.

#include <cstdint>

typedef uint32_t SClass_ID;

class Class_ID {
 public:
  Class_ID() = default;
  Class_ID(uint32_t a, uint32_t b) : m_A(a), m_B(b) {}
  uint32_t PartA() const { return m_A; }
  uint32_t PartB() const { return m_B; }
  bool operator==(const Class_ID& o) const { return m_A == o.m_A && m_B == o.m_B; }
  bool operator!=(const Class_ID& o) const { return !(*this == o); }
  bool operator<(const Class_ID& o) const { return m_A < o.m_A || (m_A == o.m_A && m_B < o.m_B); }

 private:
  uint32_t m_A = 0xffffffff;
  uint32_t m_B = 0xffffffff;
};

// Super-classes the host knows.
constexpr SClass_ID GEN_DERIVOB_CLASS_ID = 0x2;
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
constexpr SClass_ID CAMERA_CLASS_ID = 0x20;
constexpr SClass_ID LIGHT_CLASS_ID = 0x30;
constexpr SClass_ID OSM_CLASS_ID = 0x810;
constexpr SClass_ID MATERIAL_CLASS_ID = 0xC00;
constexpr SClass_ID TEXMAP_CLASS_ID = 0xC10;
constexpr SClass_ID RENDERER_CLASS_ID = 0xF00;

// The triangle-mesh object, the type every geometry converts to.
inline Class_ID triObjectClassID(9, 0);
