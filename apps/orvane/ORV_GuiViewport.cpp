/*
 * Draws a cached copy of the scene through an orbit camera with fixed-function OpenGL. Rebuild
 * refreshes the copy and paintGL reads only that, so a change in the host shows only after another
 * Rebuild. Mouse drags and the wheel alter the camera and call update(), which schedules a repaint
 * instead of drawing at once. Painting a non-empty scene sets the matrices and light first, then
 * draws the shaded faces and the self-lit ones in two passes.
 */
#include "apps/orvane/ORV_GuiViewport.h"

#include <GL/gl.h>

#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "host/Interface.h"

ORV_GuiViewport::ORV_GuiViewport(QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  // Must come before the widget's context is created; a later format has no effect on it.
  setFormat(format);
  setMinimumSize(320, 240);
  setFocusPolicy(Qt::ClickFocus);
}

void ORV_GuiViewport::Rebuild() {
  Interface* ip = GetCOREInterface();
  m_Scene = Orv_GuiBuildSceneMesh(ip, ip->GetTime());
  // Frame sets m_Framed only for a non-empty scene, so an empty start is framed later, and
  // rebuilds after that keep the user's view.
  if (!m_Framed) Frame();
  update();
}

void ORV_GuiViewport::Frame() {
  if (m_Scene.empty) return;
  if (m_Scene.hasCamera)
    m_Camera.LookFrom(m_Scene.cameraEye, m_Scene.cameraForward, m_Scene.lo, m_Scene.hi);
  else
    m_Camera.Frame(m_Scene.lo, m_Scene.hi);
  m_Framed = true;
  update();
}

void ORV_GuiViewport::SetUpView() {
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  const float radius = m_Camera.Radius(), distance = m_Camera.Distance();
  // glFrustum needs a near plane above zero. Framed at 2.61 radii, the planes lie at 0.61 and 4.61
  // radii; zoomed in to 1 radius the first term is -1, so 1% of the distance takes over.
  const float nearPlane = std::max(distance - radius * 2.0f, distance * 0.01f);
  const float farPlane = distance + radius * 2.0f;
  const float top = nearPlane * std::tan(m_Camera.FieldOfView() * 0.5f * 3.14159265f / 180.0f);
  const float right = top * float(w) / float(h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-right, right, -top, top, nearPlane, farPlane);
  // World to camera: the inverse of the camera's frame, in OpenGL's
  // column-major order.
  const Matrix3 cam = m_Camera.CameraToWorld();
  const Point3 r = cam.GetRow(0), u = cam.GetRow(1), b = cam.GetRow(2), e = cam.GetRow(3);
  const GLfloat view[16] = {
      r.x, u.x, b.x, 0, r.y, u.y, b.y, 0, r.z, u.z, b.z, 0, -DotProd(r, e), -DotProd(u, e), -DotProd(b, e), 1};
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The light sits at the eye, set before the view so it moves with it.
  const GLfloat headlight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f};
  const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, headlight);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLoadMatrixf(view);
}

void ORV_GuiViewport::DrawTriangles(bool lit) {
  glBegin(GL_TRIANGLES);
  for (const ORV_GuiTriangle& tri : m_Scene.triangles) {
    if (tri.lit != lit) continue;
    glNormal3f(tri.normal.x, tri.normal.y, tri.normal.z);
    for (int k = 0; k < 3; ++k) {
      glColor3f(tri.c[k].r, tri.c[k].g, tri.c[k].b);
      glVertex3f(tri.p[k].x, tri.p[k].y, tri.p[k].z);
    }
  }
  glEnd();
}

void ORV_GuiViewport::paintGL() {
  // The whole state every time: other drawing may share the context.
  glClearColor(0.30f, 0.32f, 0.36f, 1.0f);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (m_Scene.empty) return;
  SetUpView();
  // Faces without vertex colours: their colour under the headlight, both
  // sides lit, so that a box seen from inside shows.
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  DrawTriangles(false);
  glDisable(GL_COLOR_MATERIAL);
  // Lighting goes off before the second pass so that these colours are drawn as stored.
  glDisable(GL_LIGHTING);
  DrawTriangles(true);
}

// Starts the drag here, or the first move would jump by the distance from the last recorded point.
void ORV_GuiViewport::mousePressEvent(QMouseEvent* event) { m_Last = event->position().toPoint(); }

void ORV_GuiViewport::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QPoint d = at - m_Last;
  m_Last = at;
  const Qt::MouseButtons buttons = event->buttons();
  // Tested before the plain left button, which would otherwise take Shift with left as an orbit.
  if ((buttons & Qt::MiddleButton) || ((buttons & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier)))
    m_Camera.Pan(float(d.x()), float(d.y()), height());
  else if (buttons & Qt::LeftButton)
    m_Camera.Orbit(float(d.x()), float(d.y()));
  else if (buttons & Qt::RightButton)
    m_Camera.Zoom(-float(d.y()) / 20.0f);
  else
    return;
  update();
}

void ORV_GuiViewport::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch reports 120, so it makes one zoom step.
  m_Camera.Zoom(float(event->angleDelta().y()) / 120.0f);
  update();
}
