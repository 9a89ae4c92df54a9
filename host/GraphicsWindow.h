#pragma once
// The drawing surface of a viewport: its window, its size in pixels and the
// camera it draws with (a 4x4 projection for row vectors, the view's inverse
// transform, the perspective flag and the near and far clip distances).

#include "host/Matrix3.h"
#include "platform/ORV_WindowHandle.h"

class GraphicsWindow {
 public:
  void setCameraMatrix(const float mat[4][4], const Matrix3& invTM, int persp, float hither, float yon);
  // Any output pointer may be null.
  void getCameraMatrix(float mat[4][4], Matrix3* invTM, int* persp, float* hither, float* yon) const;

  int getWinSizeX() const { return m_Width; }
  int getWinSizeY() const { return m_Height; }
  void setWinSize(int w, int h) {
    m_Width = w;
    m_Height = h;
  }
  ORV_WindowHandle getHWnd() const { return m_Window; }
  void setHWnd(ORV_WindowHandle w) { m_Window = w; }

 private:
  float m_Proj[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  Matrix3 m_InvTM;
  int m_Persp = 1;
  float m_Hither = 1.0f, m_Yon = 1000.0f;
  int m_Width = 640, m_Height = 480;
  ORV_WindowHandle m_Window = nullptr;
};
