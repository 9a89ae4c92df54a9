/*
 * Drives one OpenGL rendering context on a device context and turns small mode numbers into fixed
 * library calls. SetupDevice creates the context and borrows it through BeginDraw and EndDraw to
 * set the starting state; later frames run between the same pair, then UpdateFrameBuffer presents
 * them. m_Drawing records that the context is current, so state, matrix and vertex calls belong
 * inside that pair. The matrix methods rely on GL_MODELVIEW being the selected stack, so whatever
 * switches to GL_PROJECTION switches back before returning. Size queries answer from a stored
 * viewport that is read from the library on first need.
 */
#include "interface/ORV_GraphicsDevice.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// The library's face for a polygon-mode side: front for the first call,
// back for the second.
void ApplyPolygonSide(GLenum face, uint32_t mode) {
  // Mode 0 only picks which face is culled; whether culling happens depends on EnableCulling. The
  // library holds one cull face, so with 0 on both sides the second call wins and back faces are
  // the culled ones.
  switch (mode) {
    case 0: glCullFace(face); break;
    case 1: glPolygonMode(face, GL_LINE); break;
    case 2: glPolygonMode(face, GL_FILL); break;
    default: break;
  }
}

}  // namespace

ORV_GraphicsDevice::~ORV_GraphicsDevice() {
  EndDraw();
  CloseDevice();
}

bool ORV_GraphicsDevice::SetupDevice(ORV_DeviceContext dc) {
  if (m_SetUp) CloseDevice();
  m_DeviceContext = dc;
  m_RenderingContext = Orv_CreateGLContext(dc);
  m_SetUp = 1;
  // The calls below act on the current context, so it must be current first. BeginDraw cannot
  // refuse here after a previous setup, because CloseDevice has reset m_Drawing.
  BeginDraw();
  ResetModelMatrix();
  ResetProjectionMatrix();
  glDisable(GL_DITHER);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_POLYGON_STIPPLE);
  glDisable(GL_ALPHA_TEST);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  SetBlendMode(0);
  EnableDepthBuffer(true);
  SetPolygonMode(2, 0);
  SetShadeMode(1);
  EnableCulling(true);
  EnableSmoothing(false);
  // Comes after the clear colour and the depth mask are set: glClear fills with the current colour
  // and leaves the depth buffer alone while depth writes are off.
  Clear();
  EndDraw();
  return true;
}

void ORV_GraphicsDevice::CloseDevice() {
  // The context is released from this thread before it is deleted.
  if (m_Drawing) EndDraw();
  Orv_DeleteGLContext(m_RenderingContext);
  m_RenderingContext = nullptr;
  m_DeviceContext = nullptr;
  m_Drawing = 0;
  m_SetUp = 0;
}

bool ORV_GraphicsDevice::BeginDraw() {
  if (m_Drawing) return false;
  Orv_MakeCurrent(m_DeviceContext, m_RenderingContext);
  m_Drawing = 1;
  return true;
}

void ORV_GraphicsDevice::EndDraw() {
  if (!m_Drawing) return;
  Orv_MakeCurrent(nullptr, nullptr);
  m_Drawing = 0;
}

void ORV_GraphicsDevice::UpdateFrameBuffer() { Orv_SwapBuffers(m_DeviceContext); }

void ORV_GraphicsDevice::Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void ORV_GraphicsDevice::CopyFrameBuffer(uint32_t* pixels) {
  if (!pixels) return;
  Flush();
  // Rows are packed without padding, so the buffer needs exactly width times height values. A pack
  // alignment of 8 left by other code would pad rows of odd width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GetWidth(), GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void ORV_GraphicsDevice::Flush() { glFinish(); }

void ORV_GraphicsDevice::SetBlendMode(uint32_t mode) {
  switch (mode) {
    case 0: glDisable(GL_BLEND); return;
    case 1: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    case 2: glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR); break;
    case 3: glBlendFunc(GL_ONE, GL_ONE); break;
    case 4: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    default: return;
  }
  glEnable(GL_BLEND);
}

void ORV_GraphicsDevice::SetColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void ORV_GraphicsDevice::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColor4ub(r, g, b, a); }

void ORV_GraphicsDevice::SetClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

void ORV_GraphicsDevice::SetPolygonMode(uint32_t front, uint32_t back) {
  ApplyPolygonSide(GL_FRONT, front);
  ApplyPolygonSide(GL_BACK, back);
}

void ORV_GraphicsDevice::SetShadeMode(uint32_t mode) {
  if (mode == 0) glShadeModel(GL_FLAT);
  if (mode == 1) glShadeModel(GL_SMOOTH);
}

void ORV_GraphicsDevice::EnableCulling(bool on) { on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); }

void ORV_GraphicsDevice::EnableSmoothing(bool on) {
  for (GLenum cap : {GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH}) on ? glEnable(cap) : glDisable(cap);
}

// With the depth test off the library writes no depth values either, whatever glDepthMask says.
void ORV_GraphicsDevice::EnableDepthBuffer(bool on) { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }

void ORV_GraphicsDevice::SetPointSize(float size) { glPointSize(size); }

void ORV_GraphicsDevice::SetLineSize(float width) { glLineWidth(width); }

void ORV_GraphicsDevice::PushAttributes() { glPushAttrib(GL_ALL_ATTRIB_BITS); }

void ORV_GraphicsDevice::PopAttributes() { glPopAttrib(); }

void ORV_GraphicsDevice::SetViewport(int x, int y, int width, int height) {
  glViewport(x, y, width, height);
  m_ViewportX = x;
  m_ViewportY = y;
  m_ViewportWidth = width;
  m_ViewportHeight = height;
  m_ViewportStale = false;
}

void ORV_GraphicsDevice::UpdateViewport() {
  // The read needs the context; borrow it on this thread when not drawing.
  const bool borrowed = !m_Drawing;
  if (borrowed) Orv_MakeCurrent(m_DeviceContext, m_RenderingContext);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (borrowed) Orv_MakeCurrent(nullptr, nullptr);
  m_ViewportX = viewport[0];
  m_ViewportY = viewport[1];
  m_ViewportWidth = viewport[2];
  m_ViewportHeight = viewport[3];
  m_ViewportStale = false;
}

void ORV_GraphicsDevice::GetViewport(int& x, int& y, int& width, int& height) {
  if (m_ViewportStale) UpdateViewport();
  x = m_ViewportX;
  y = m_ViewportY;
  width = m_ViewportWidth;
  height = m_ViewportHeight;
}

int ORV_GraphicsDevice::GetWidth() {
  if (m_ViewportStale) UpdateViewport();
  return m_ViewportWidth;
}

int ORV_GraphicsDevice::GetHeight() {
  if (m_ViewportStale) UpdateViewport();
  return m_ViewportHeight;
}

// A viewport of 640 x 480 gives about 1.333; a height of 0 gives 0 instead of a division by zero.
float ORV_GraphicsDevice::GetAspect() {
  const int height = GetHeight();
  return height != 0 ? static_cast<float>(GetWidth()) / static_cast<float>(height) : 0.0f;
}

void ORV_GraphicsDevice::SetModelMatrix(const ORV_Matrix4& m) {
  glLoadIdentity();
  // A matrix flagged as the identity may hold anything in its values.
  if (!m.IsIdentity()) glLoadMatrixf(&m[0][0]);
}

void ORV_GraphicsDevice::ResetModelMatrix() { glLoadIdentity(); }

void ORV_GraphicsDevice::PushModelMatrix() { glPushMatrix(); }

void ORV_GraphicsDevice::PopModelMatrix() { glPopMatrix(); }

// gluPerspective multiplies onto the current matrix, so the identity is loaded first; otherwise
// repeated calls would accumulate. zNear and zFar must both be positive.
void ORV_GraphicsDevice::Perspective(float fovy, float aspect, float zNear, float zFar) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovy, aspect, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
}

void ORV_GraphicsDevice::ResetProjectionMatrix() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void ORV_GraphicsDevice::PushProjectionMatrix() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void ORV_GraphicsDevice::PopProjectionMatrix() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void ORV_GraphicsDevice::BeginDrawMode(uint32_t mode) {
  // The position in this table is the mode number callers pass, so reordering it changes what they
  // draw. Numbers from 9 up never reach glBegin.
  static constexpr GLenum kModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES,
                                      GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,     GL_QUAD_STRIP};
  if (mode < sizeof(kModes) / sizeof(kModes[0])) glBegin(kModes[mode]);
}

void ORV_GraphicsDevice::EndDrawMode() { glEnd(); }

void ORV_GraphicsDevice::AddVertex(const ORV_Vector3& v) { glVertex3f(v.x, v.y, v.z); }

void ORV_GraphicsDevice::AddVertex(float x, float y, float z) { glVertex3f(x, y, z); }
