#include "modules/ORV_Clipper.h"

#include "environment/ORV_Element.h"
#include "environment/ORV_Vertex.h"
#include "modules/ORV_EdgeClipper.h"
#include "modules/ORV_ScanPolygon.h"

int ORV_Clipper::Clip(const ORV_Element* e, ORV_ScanPolygon& poly, int32_t number) {
  if (!e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) {
    poly.Reset(number);
    return 0;
  }
  return ClipTriangle(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position, poly,
                      number);
}

int ORV_Clipper::ClipTriangle(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                              ORV_ScanPolygon& poly, int32_t number) {
  poly.Reset(number);
  const ORV_Vector3* corners[3] = {&a, &b, &c};
  if (!m_First) {
    for (const ORV_Vector3* p : corners) {
      const ORV_Vector4 h = Orv_ProjectiveTransform(*p, m_ViewMatrix);
      poly.AddVertex(h.w != 0.0f ? ORV_Vector3(h.x / h.w, h.y / h.w, h.z / h.w) : ORV_Vector3(h.x, h.y, h.z));
    }
    return poly.m_Count;
  }
  for (const ORV_Vector3* p : corners) m_First->Clip(Orv_ProjectiveTransform(*p, m_ViewMatrix), poly);
  m_First->Close(poly);
  return poly.m_Count;
}
