#pragma once
// ORV_HemiClipper: the clipping pipeline of one hemicube face. UpdateView
// sets up the face seen from the eye with image axes X, Y and viewing
// direction Z (an orthonormal frame): a point p with d = p - eye maps to
// x' = (X.d + Z.d) / 2, y' = (Y.d + Z.d) / 2, z' = Z.d - 0.01, w' = Z.d, so
// after clipping and division by w' its screen coordinates lie in [0, 1] and
// its depth is 1 - 0.01 / Z.d. Five stages keep z' >= 0 (nothing nearer than
// 0.01 along Z, nothing behind the eye), 0 <= x' <= w' and 0 <= y' <= w'.

#include "modules/ORV_Clipper.h"
#include "modules/ORV_EdgeClipper.h"

// Distance along the viewing direction below which geometry is cut away.
inline constexpr float ORV_HEMICUBE_NEAR = 0.01f;

class ORV_HemiClipper : public ORV_Clipper {
 public:
  ORV_HemiClipper();

  // Builds the view-projection matrix of the face described above.
  void UpdateView(const ORV_Vector3& eye, const ORV_Vector3& x, const ORV_Vector3& y, const ORV_Vector3& z);

  static constexpr int s_StageCount = 5;

 private:
  ORV_EdgeClipper m_Stages[s_StageCount];
};
