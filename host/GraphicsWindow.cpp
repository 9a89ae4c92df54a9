/*
 * Keeps the viewport's camera as plain copies: nothing is checked or converted, so reading it back
 * gives exactly what the last set call, or the defaults before any, left there.
 */
#include "host/GraphicsWindow.h"

void GraphicsWindow::setCameraMatrix(const float mat[4][4], const Matrix3& invTM, int persp, float hither, float yon) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m_Proj[i][j] = mat[i][j];
  m_InvTM = invTM;
  m_Persp = persp;
  m_Hither = hither;
  m_Yon = yon;
}

void GraphicsWindow::getCameraMatrix(float mat[4][4], Matrix3* invTM, int* persp, float* hither, float* yon) const {
  if (mat)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) mat[i][j] = m_Proj[i][j];
  if (invTM) *invTM = m_InvTM;
  if (persp) *persp = m_Persp;
  if (hither) *hither = m_Hither;
  if (yon) *yon = m_Yon;
}
