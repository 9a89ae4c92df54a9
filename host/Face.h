#pragma once
// A triangle of a Mesh: three vertex indices, a 32-bit smoothing-group word
// and a flags word holding the material id in its high 16 bits and the
// visibility of the three edges (v0-v1, v1-v2, v2-v0) in its low bits.

#include <cstdint>

constexpr uint32_t EDGE_A = 0x1;  // edge v[0]-v[1] visible
constexpr uint32_t EDGE_B = 0x2;  // edge v[1]-v[2] visible
constexpr uint32_t EDGE_C = 0x4;  // edge v[2]-v[0] visible
constexpr uint32_t EDGE_ALL = EDGE_A | EDGE_B | EDGE_C;
constexpr uint32_t FACE_MATID_SHIFT = 16;
constexpr uint32_t FACE_MATID_MASK = 0xffff0000u;

class Face {
 public:
  uint32_t v[3] = {0, 0, 0};
  uint32_t smGroup = 0;
  uint32_t flags = EDGE_ALL;

  void setVerts(uint32_t a, uint32_t b, uint32_t c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
  }
  uint32_t getVert(int k) const { return v[k]; }
  void setSmGroup(uint32_t g) { smGroup = g; }
  uint32_t getSmGroup() const { return smGroup; }
  uint16_t getMatID() const { return uint16_t(flags >> FACE_MATID_SHIFT); }
  void setMatID(uint16_t id) { flags = (flags & ~FACE_MATID_MASK) | (uint32_t(id) << FACE_MATID_SHIFT); }
  // Edge visibility: EDGE_* bits.
  void setEdgeVisFlags(bool a, bool b, bool c) {
    flags = (flags & ~EDGE_ALL) | (a ? EDGE_A : 0u) | (b ? EDGE_B : 0u) | (c ? EDGE_C : 0u);
  }
  bool getEdgeVis(int edge) const { return (flags & (EDGE_A << edge)) != 0; }
};

// A triangle of a map channel: three indices into the channel's vertices.
class TVFace {
 public:
  uint32_t t[3] = {0, 0, 0};
  TVFace() = default;
  TVFace(uint32_t a, uint32_t b, uint32_t c) : t{a, b, c} {}
  void setTVerts(uint32_t a, uint32_t b, uint32_t c) {
    t[0] = a;
    t[1] = b;
    t[2] = c;
  }
};
