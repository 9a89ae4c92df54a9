#pragma once
// Hand-made solution files for the reader tests: the header blocks of any
// version from 113 to 117 and environment records of one triangle (one
// instance, one surface, three vertices and edges, one patch with one
// element) laid out as that version stores them. Every count and index of
// the record can be set, and the record cut short, to make broken files.

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/CBFileTestUtil.h"

namespace soltest {

using cbtest::Bytes;

// Little-endian values as the chunked file stages them.
class Values {
 public:
  Values& Int(int32_t v) {
    cbtest::Put32(m_Bytes, static_cast<uint32_t>(v));
    return *this;
  }
  Values& Float(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    cbtest::Put32(m_Bytes, bits);
    return *this;
  }
  Values& Byte(uint8_t b) {
    m_Bytes.push_back(b);
    return *this;
  }
  Values& Vec(float x, float y, float z) { return Float(x).Float(y).Float(z); }
  Values& Identity() {
    for (int i = 0; i < 16; ++i) Float(i % 5 == 0 ? 1.0f : 0.0f);
    return *this;
  }
  Values& String(const std::string& s) {
    Byte(static_cast<uint8_t>(s.size()));
    m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
    return *this;
  }
  const Bytes& Get() const { return m_Bytes; }

 private:
  Bytes m_Bytes;
};

// The triangle's record; every count and index may be changed.
struct Triangle {
  int32_t start = 0, end = 0;  // the environment's interval
  int32_t instances = 1, patches = 1, surfaces = 1, vertices = 3, edges = 3, elements = 1;
  int32_t edge[3][5] = {{0, 1, -1, -1, -1}, {1, 2, -1, -1, -1}, {0, 2, -1, -1, -1}};
  int32_t vertexEdges = 2;
  int32_t exclusions = 1;
  int32_t patchSurface = 0;
  int32_t patchCorner[3] = {0, 1, 2};
  int32_t elementCorner[3] = {0, 1, 2};
  int32_t partner = -1;
  // When not negative, the record is cut to this many bytes.
  int cut = -1;
  // Records written for counts above these are left out.
  int written = 3;
};

inline Bytes TriangleRecord(const Triangle& t, uint32_t version) {
  Values v;
  v.Int(t.start).Int(t.end).Int(t.start).Vec(0, 0, 0).Vec(4, 4, 0).Byte(0).Float(0.75f);
  v.Byte(8).Byte(0).Byte(4).Byte(0);
  if (version >= 115) v.Float(2.5f).Float(8.0f).Vec(1.25f, 1.5f, 1.75f).Vec(0.1f, 0.2f, 0.3f);
  v.Int(t.instances);
  v.String("Tri").Vec(0, 0, 0).Vec(4, 4, 0).Identity().Identity().Byte(2).Int(99);
  v.Int(t.patches).Int(t.surfaces);
  // Surface.
  v.Int(0x601).Float(1.5f).Vec(1, 0.5f, 0.25f).Vec(0, 0, 0).Vec(1, 1, 1).Vec(1, 1, 1);
  v.Float(1).Float(0).Float(0).Int(7).Float(1).Int(0).Float(1e10f).Float(0.1f).Float(1000.0f).Int(5);
  if (version >= 116) v.Int(16);
  v.Byte(1).Int(t.exclusions);
  for (int i = 0; i < std::min(t.exclusions, 2); ++i) v.String("Omni0" + std::to_string(i));
  v.Float(8.0f).Int(0).Int(3).Int(t.vertices).Int(t.edges);
  const float pos[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  for (int i = 0; i < std::min(t.vertices, t.written); ++i) {
    v.Vec(pos[i][0], pos[i][1], pos[i][2]).Vec(0, 0, 1).Vec(0.25f * (i + 1), 0.5f, 1.0f);
    if (version >= 117) v.Vec(0.5f, 0.25f, 0.125f);
    v.Int(t.vertexEdges);
    for (int k = 0; k < std::min(t.vertexEdges, 2); ++k) v.Int(k);
  }
  for (int i = 0; i < std::min(t.edges, t.written); ++i)
    for (int k = 0; k < 5; ++k) v.Int(t.edge[i][k]);
  // Patch.
  v.Int(t.patchSurface).Vec(3, 2, 1).Float(8.0f);
  if (version < 117) v.Vec(9, 9, 9);
  v.Vec(0.5f, 0.5f, 0.5f);
  if (version < 117) v.Vec(9, 9, 9).Vec(9, 9, 9);
  v.Byte(1).Int(t.patchCorner[0]).Int(t.patchCorner[1]).Int(t.patchCorner[2]).Int(t.elements);
  for (int i = 0; i < std::min(t.elements, 1); ++i) {
    if (version < 117) v.Vec(9, 9, 9);
    v.Float(8.0f).Int(t.elementCorner[0]).Int(t.elementCorner[1]).Int(t.elementCorner[2]).Int(t.partner);
  }
  Bytes record = v.Get();
  if (t.cut >= 0 && static_cast<size_t>(t.cut) < record.size()) record.resize(static_cast<size_t>(t.cut));
  return record;
}

// The header blocks of the version: "OHDR" with the frames, "OSYS",
// "VIEW" (114 on), "SYSX" with convergence and steps (115 on).
inline Bytes Header(uint32_t version, int32_t first, int32_t last, float convergence = 0.25f, int32_t steps = 42) {
  using namespace cbtest;
  Bytes b = Block("OHDR", RawChunk(Ints({first, last})));
  PutBytes(b,
           Block("OSYS",
                 RawChunk(Values().Int(1000).Float(0.1f).Byte(0).Byte(1).Byte(1).Float(2.2f).Byte(0).Byte(5).Get())));
  if (version >= 114) {
    Values view;
    view.Identity().Identity().Identity().Float(42).Float(1).Float(1).Float(1000).Byte(1);
    PutBytes(b, Block("VIEW", RawChunk(view.Get())));
  }
  if (version >= 115) PutBytes(b, Block("SYSX", RawChunk(Values().Float(convergence).Int(steps).Get())));
  return b;
}

// A whole file: header, then one environment block per record.
inline Bytes SolutionFile(uint32_t version, const std::vector<Bytes>& records, int32_t first = 0, int32_t last = 0) {
  using namespace cbtest;
  Bytes content = Header(version, first, last);
  for (const Bytes& r : records) PutBytes(content, Block("OENV", RawChunk(r)));
  return File(static_cast<int32_t>(version), content);
}

}  // namespace soltest
