// The environment record of solution files and the records inside it, as
// the entities write them. References are indices into the owner's tables
// (-1 for none); owner links are not written.

#include <cmath>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_CBFile.h"
#include "files/ORV_RecordIndex.h"
#include "modules/ORV_ProgressBar.h"

namespace {

// The percentage shown before instance i of n.
int Percent(int i, int n) { return static_cast<int>(static_cast<float>(i) / static_cast<float>(n) * 100.0f); }

}  // namespace

// Writes the fields in exactly the order Load reads them, since nothing in the record names a
// field. A field added here needs a matching read there, chosen by file version.
bool ORV_Environment::Save(ORV_CBFile& file) const {
  file.WriteInt(m_Interval.Start());
  file.WriteInt(m_Interval.End());
  file.WriteInt(m_Time);
  file.WriteVector(m_Bound.m_Min);
  file.WriteVector(m_Bound.m_Max);
  file.WriteByte(m_ValidState);
  file.WriteFloat(m_MaxIntensity);
  // One criteria bit per byte, in this order.
  for (uint8_t bit :
       {ORV_CRITERIA_MINSUBDIVISIONS, ORV_CRITERIA_MAXAREA, ORV_CRITERIA_MAXGRADIENT, ORV_CRITERIA_SPECULAR})
    file.WriteByte(m_Flags & bit);
  // Load reads these four values only from ORV_SOLUTION_PROGRESS on; they are written
  // unconditionally because saving produces just the newest layout.
  file.WriteFloat(m_TotalUnshot);
  file.WriteFloat(m_TotalArea);
  file.WriteColor(m_Interreflection);
  file.WriteColor(m_Ambient);
  const int n = m_Instances.Count();
  file.WriteInt(n);

  // Saving is not interrupted by the box's Cancel button.
  const std::unique_ptr<ORV_ProgressBar> box = Orv_CreateProgressBar(m_System);
  ORV_ProgressBar& progress = *box;
  progress.StartProgress("Exporting Radiosity Solution", file.GetFileName().GetText(), 1);
  for (int i = 0; i < n; ++i) {
    // With 4 instances the box shows 0, 25, 50 and 75. With none the loop is skipped, so Percent
    // never divides by zero.
    progress.SetPercent(Percent(i, n));
    m_Instances[i]->Save(file);
  }
  progress.EndProgress();
  // The results of the single writes are ignored above, so this is where a failure in any nested
  // record comes out.
  return !file.HasFailed();
}

void ORV_Instance::Save(ORV_CBFile& file) const {
  // Built before the first record and handed to each surface and patch, so all references in the
  // instance are numbered by the same index.
  const ORV_RecordIndex index(*this);
  file.WriteString(m_Name);
  file.WriteVector(m_Bound.m_Min);
  file.WriteVector(m_Bound.m_Max);
  file.WriteMatrix(m_WorldToObject);
  file.WriteMatrix(m_NormalTransform);
  file.WriteByte(m_State);
  file.WriteInt(static_cast<int32_t>(m_Reserved));
  file.WriteInt(m_Patches.Count());
  file.WriteInt(m_Surfaces.Count());
  // Surfaces must come before patches: Load resolves a patch's corners in its surface's vertex
  // table, which is filled only once that surface's record has been read.
  for (const ORV_Surface* s : m_Surfaces) s->Save(file, index);
  for (int32_t i = 0; i < m_Patches.Count(); ++i) m_Patches[i]->Save(file, i, index);
}

void ORV_Surface::Save(ORV_CBFile& file, const ORV_RecordIndex& index) const {
  // The unsigned fields go through int32_t and Load casts them back, so the bit pattern survives
  // even with the top bit set.
  file.WriteInt(static_cast<int32_t>(m_Flags));
  file.WriteFloat(m_IOR);
  file.WriteColor(m_Diffuse);
  for (const ORV_Color3& c : m_Colors) file.WriteColor(c);
  for (float p : m_Params) file.WriteFloat(p);
  file.WriteInt(static_cast<int32_t>(m_Param));
  file.WriteFloat(m_Opacity);
  file.WriteInt(m_MinSubdivisions);
  file.WriteFloat(m_MaxArea);
  file.WriteFloat(m_MaxGradient);
  file.WriteFloat(m_MinArea);
  file.WriteInt(static_cast<int32_t>(m_MaterialID));
  file.WriteInt(static_cast<int32_t>(m_SmoothGroup));
  m_Exclusion.Save(file);
  file.WriteFloat(m_TotalArea);
  file.WriteInt(static_cast<int32_t>(m_Reserved));
  file.WriteInt(m_BaseVertexCount);
  // Both counts precede the records so that Load can create all vertices and edges first; an edge
  // may then name a parent or child that comes later in the table.
  file.WriteInt(m_Vertices.Count());
  file.WriteInt(m_Edges.Count());
  for (const ORV_Vertex* v : m_Vertices) v->Save(file, index);
  for (const ORV_Edge* e : m_Edges) e->Save(file, index);
}

void ORV_Vertex::Save(ORV_CBFile& file, const ORV_RecordIndex& index) const {
  file.WriteVector(m_Position);
  file.WriteVector(m_Normal);
  file.WriteColor(m_Exitance);
  file.WriteColor(Orv_UnpackColor(m_Color));
  // Load skips these indices and rebuilds the list from the leaf edges, but it still steps over as
  // many integers as the count says, so both must agree.
  file.WriteInt(m_Edges.Count());
  for (const ORV_Edge* e : m_Edges) file.WriteInt(index.Edge(e));
}

// An unsplit root edge ends in -1, -1, -1. If edge 0 is split into edges 1 and 2, it writes -1, 1,
// 2 after its vertices, and edge 1 writes 0, -1, -1.
void ORV_Edge::Save(ORV_CBFile& file, const ORV_RecordIndex& index) const {
  const ORV_Surface* surface = GetSurface();
  file.WriteInt(index.Vertex(m_Vertex[0], surface));
  file.WriteInt(index.Vertex(m_Vertex[1], surface));
  file.WriteInt(index.Edge(m_Parent));
  file.WriteInt(index.Edge(m_Child[0]));
  file.WriteInt(index.Edge(m_Child[1]));
}

void ORV_Patch::Save(ORV_CBFile& file, int32_t, const ORV_RecordIndex& records) const {
  // The surface index goes first because Load needs the surface to look up the three corner
  // indices that follow.
  file.WriteInt(records.Surface(m_Surface));
  file.WriteColor(m_Unshot);
  file.WriteFloat(m_Area);
  file.WriteColor(Orv_UnpackColor(m_Reflectance));
  file.WriteByte(m_State);
  for (const ORV_Vertex* v : m_Vertex) file.WriteInt(records.Vertex(v, m_Surface));
  file.WriteInt(m_Elements.Count());
  for (const ORV_Element* e : m_Elements) e->Save(file, records);
}

void ORV_Element::Save(ORV_CBFile& file, const ORV_RecordIndex& index) const {
  const ORV_Surface* surface = GetSurface();
  file.WriteFloat(m_Area);
  for (const ORV_Vertex* v : m_Vertex) file.WriteInt(index.Vertex(v, surface));
  // Load looks the partner up in the element table of the same patch, so a partner in another
  // patch is written as -1; its index would otherwise pick an unrelated element or be refused.
  file.WriteInt(m_Partner && m_Partner->m_Patch == m_Patch ? index.Element(m_Partner) : -1);
}
