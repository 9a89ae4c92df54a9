#pragma once
// ORV_FaceRef: one face of one object of the ray acceleration's object list.
//
// Contract: a plain value; m_Face == ORV_FACEREF_ALLFACES stands for every face
// of the object. Objects created with new come from the class's own pool.

#include <cstdint>

#include "foundation/ORV_MemoryPool.h"

class ORV_FaceRef {
  ORV_POOLED_CLASS(ORV_FaceRef)

  static constexpr int32_t ORV_FACEREF_ALLFACES = -1;

  ORV_FaceRef() = default;
  ORV_FaceRef(int16_t object, int32_t face) : m_Object(object), m_Face(face) {}
  ORV_FaceRef(const ORV_FaceRef& other) = default;
  ORV_FaceRef& operator=(const ORV_FaceRef& other) = default;

  bool operator==(const ORV_FaceRef& other) const { return m_Object == other.m_Object && m_Face == other.m_Face; }

  int16_t m_Object = -1;
  int32_t m_Face = ORV_FACEREF_ALLFACES;
};
