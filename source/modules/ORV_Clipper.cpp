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
  return ClipTriangle(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position, poly, number);
}

int ORV_Clipper::ClipTriangle(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, ORV_ScanPolygon& poly,
                              int32_t number) {
  poly.Reset(number);
  const ORV_Vector4 h[3] = {Orv_ProjectiveTransform(a, m_ViewMatrix), Orv_ProjectiveTransform(b, m_ViewMatrix),
                            Orv_ProjectiveTransform(c, m_ViewMatrix)};
  // Trivial cases first: a triangle wholly outside one plane gives nothing,
  // one inside every plane comes through unchanged; the chain would produce
  // exactly the same.
  bool allInside = true;  // also without a chain: the points are only divided
  for (const ORV_EdgeClipper* stage = m_First; stage; stage = stage->GetNext()) {
    const ORV_Vector4& plane = stage->GetPlane();
    int outside = 0;
    for (const ORV_Vector4& v : h) outside += (plane % v) < 0.0f;
    if (outside == 3) return 0;
    if (outside) allInside = false;
  }
  if (allInside) {
    for (const ORV_Vector4& v : h) poly.AddHomogeneous(v);
    return poly.m_Count;
  }
  for (const ORV_Vector4& v : h) m_First->Clip(v, poly);
  m_First->Close(poly);
  return poly.m_Count;
}
