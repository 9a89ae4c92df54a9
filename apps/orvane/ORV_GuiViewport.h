#pragma once
// ORV_GuiViewport: the desktop application's shaded OpenGL view of the host
// scene (compatibility profile, OpenGL 1.1 drawing). The left button orbits
// around the scene, the middle button (or Shift with the left) pans, the
// wheel and the right button zoom. Faces are lit by a light at the eye;
// vertex colours, once a solution is applied, show unlit.
//
// Contract: Rebuild re-reads the scene (after it changed); Frame looks at
// the whole scene again. Needs an OpenGL-capable Qt platform (a display);
// Qt's user-interface thread only.

#include <QOpenGLWidget>
#include <QPoint>

#include "apps/orvane/ORV_GuiOrbitCamera.h"
#include "apps/orvane/ORV_GuiSceneMesh.h"

class ORV_GuiViewport : public QOpenGLWidget {
 public:
  explicit ORV_GuiViewport(QWidget* parent = nullptr);

  void Rebuild();
  void Frame();
  const ORV_GuiSceneMesh& SceneMesh() const { return m_Scene; }
  ORV_GuiOrbitCamera& Camera() { return m_Camera; }

  QSize sizeHint() const override { return QSize(640, 520); }

 protected:
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SetUpView();
  void DrawTriangles(bool lit);

  ORV_GuiOrbitCamera m_Camera;
  ORV_GuiSceneMesh m_Scene;
  QPoint m_Last;
  bool m_Framed = false;
};
