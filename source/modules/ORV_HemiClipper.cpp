/*
 * Cuts triangles to one hemicube face: the constructor links five fixed planes once, and
 * UpdateView replaces only the matrix, as every face shares the same clip space.
 */
#include "modules/ORV_HemiClipper.h"

ORV_HemiClipper::ORV_HemiClipper() {
  // Chain order: near plane, left, right, top, bottom.
  static constexpr ORV_Vector4 planes[s_StageCount] = {{0.0f, 0.0f, 1.0f, 0.0f},
                                                       {1.0f, 0.0f, 0.0f, 0.0f},
                                                       {-1.0f, 0.0f, 0.0f, 1.0f},
                                                       {0.0f, -1.0f, 0.0f, 1.0f},
                                                       {0.0f, 1.0f, 0.0f, 0.0f}};
  // A stage keeps points whose plane product with (x', y', z', w') is not negative: {-1, 0, 0, 1}
  // gives w' - x' >= 0.
  for (int i = 0; i < s_StageCount; ++i) {
    m_Stages[i].SetPlane(planes[i]);
    m_Stages[i].SetNext(i + 1 < s_StageCount ? &m_Stages[i + 1] : nullptr);
  }
  m_First = &m_Stages[0];
}

void ORV_HemiClipper::UpdateView(const ORV_Vector3& eye, const ORV_Vector3& x, const ORV_Vector3& y,
                                 const ORV_Vector3& z) {
  // Rows are the four output components of the column-vector transform.
  const ORV_Vector3 rows[4] = {(x + z) * 0.5f, (y + z) * 0.5f, z, z};
  // Only z' is shifted, so w' stays the distance along Z: at Z.d = 0.02 the depth is 0.01 / 0.02 =
  // 0.5.
  const float offsets[4] = {0.0f, 0.0f, -ORV_HEMICUBE_NEAR, 0.0f};
  ORV_Matrix4 m(false);
  for (int i = 0; i < 4; ++i) {
    m[i][0] = rows[i].x;
    m[i][1] = rows[i].y;
    m[i][2] = rows[i].z;
    m[i][3] = -(rows[i] % eye) + offsets[i];
  }
  m.m_Flags = 0;
  SetViewMatrix(m);
}
