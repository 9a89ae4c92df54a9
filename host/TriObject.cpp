/*
 * Writes and reads a mesh in one fixed order: vertices, faces, a count of map slots, then the
 * slots, so Save and Load must change together. Load fills a local mesh and moves it into place
 * last, leaving the current one untouched on failure.
 */
#include "host/TriObject.h"

#include "host/ChunkIO.h"

IOResult TriObject::Save(ISave* s) {
  IOResult r = PutArray(s, mesh.verts);
  if (r == IO_OK) r = PutArray(s, mesh.faces);
  if (r == IO_OK) r = PutValue(s, uint32_t(mesh.maps.size()));
  for (size_t ch = 0; r == IO_OK && ch < mesh.maps.size(); ++ch) {
    const MeshMap& m = mesh.maps[ch];
    // Unused slots still write their byte, since a slot's position gives its channel number on
    // loading.
    r = PutValue(s, uint8_t(m.IsUsed()));
    if (r == IO_OK && m.IsUsed()) r = PutArray(s, m.verts);
    if (r == IO_OK && m.IsUsed()) r = PutArray(s, m.faces);
  }
  return r;
}

IOResult TriObject::Load(ILoad* l) {
  Mesh m;
  uint32_t nmaps = 0;
  IOResult r = GetArray(l, m.verts);
  if (r == IO_OK) r = GetArray(l, m.faces);
  if (r == IO_OK) r = GetValue(l, nmaps);
  if (r != IO_OK || nmaps > MAX_MESHMAPS) return IO_ERROR;
  for (uint32_t ch = 0; ch < nmaps; ++ch) {
    uint8_t used = 0;
    if (GetValue(l, used) != IO_OK) return IO_ERROR;
    if (!used) continue;
    m.setMapSupport(int(ch), true);
    MeshMap* map = m.getMap(int(ch));
    if (GetArray(l, map->verts) != IO_OK || GetArray(l, map->faces) != IO_OK) return IO_ERROR;
  }
  // Indices that point outside the data make the object unusable.
  if (!m.CheckIndices()) return IO_ERROR;
  m.InvalidateGeomCache();
  mesh = std::move(m);
  return IO_OK;
}
