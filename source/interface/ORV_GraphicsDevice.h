#pragma once
// ORV_GraphicsDevice: a thin drawing layer over OpenGL 1.1 and GLU on one
// device context, used by the preview window to draw the environment's
// elements as coloured triangles and lines from its drawing thread.
//
// Contract: SetupDevice makes the device's own rendering context for a
// device context whose pixel format is set; the device owns the rendering
// context, never the device context. Drawing happens between BeginDraw and
// EndDraw, on the thread that called BeginDraw; BeginDraw does not nest.
// Every mode number maps to one fixed library call; numbers outside a table
// change nothing. Failures of the library calls are ignored, as the callers
// have nothing better to do than draw on.

#include <cstdint>

#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"
#include "platform/Orv_GLContext.h"

class ORV_GraphicsDevice {
 public:
  ORV_GraphicsDevice() = default;
  ~ORV_GraphicsDevice();
  ORV_GraphicsDevice(const ORV_GraphicsDevice&) = delete;
  ORV_GraphicsDevice& operator=(const ORV_GraphicsDevice&) = delete;

  // Context and frame. SetupDevice closes an earlier context, makes a new one
  // for dc and puts it in the preview's starting state: depth test and writes
  // on, black clear colour, no blending, front faces filled and back faces
  // culled, smooth shading, no smoothing; then clears. Always true.
  bool SetupDevice(ORV_DeviceContext dc);
  void CloseDevice();
  // False when already drawing; otherwise makes the context current here.
  bool BeginDraw();
  void EndDraw();
  // Presents the back buffer.
  void UpdateFrameBuffer();
  void Clear();
  // Width x height RGBA pixels (4 bytes each, rows from the bottom) into
  // pixels, which must hold GetWidth() * GetHeight() values.
  void CopyFrameBuffer(uint32_t* pixels);
  // Waits until all drawing has finished.
  void Flush();

  // State. Blend modes: 0 off, 1 multiply (destination colour, zero), 2
  // destination colour and source colour, 3 add (one, one), 4 transparency
  // (source alpha, one minus source alpha). Polygon modes per side: 0 makes
  // it the culled side, 1 outlines, 2 fills; the front side is applied first.
  // Shade modes: 0 flat, 1 smooth.
  void SetBlendMode(uint32_t mode);
  void SetColor(float r, float g, float b, float a);
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetClearColor(float r, float g, float b, float a);
  void SetPolygonMode(uint32_t front, uint32_t back);
  void SetShadeMode(uint32_t mode);
  void EnableCulling(bool on);
  void EnableSmoothing(bool on);
  void EnableDepthBuffer(bool on);
  void SetPointSize(float size);
  void SetLineSize(float width);
  void PushAttributes();
  void PopAttributes();

  // Viewport and matrices. The viewport is read from the library once, on
  // first need; afterwards the stored one answers until UpdateViewport or
  // SetViewport.
  void SetViewport(int x, int y, int width, int height);
  void UpdateViewport();
  void GetViewport(int& x, int& y, int& width, int& height);
  int GetWidth();
  int GetHeight();
  float GetAspect();
  // Loads the matrix's sixteen values in storage order (row vectors,
  // translation in row 3: the library's column layout) as the model-view matrix.
  void SetModelMatrix(const ORV_Matrix4& m);
  void ResetModelMatrix();
  void PushModelMatrix();
  void PopModelMatrix();
  // The GLU perspective projection; fovy in degrees.
  void Perspective(float fovy, float aspect, float zNear, float zFar);
  void ResetProjectionMatrix();
  void PushProjectionMatrix();
  void PopProjectionMatrix();

  // Primitives: 0 points, 1 lines, 2 line loop, 3 line strip, 4 triangles,
  // 5 triangle strip, 6 triangle fan, 7 quads, 8 quad strip.
  void BeginDrawMode(uint32_t mode);
  void EndDrawMode();
  void AddVertex(const ORV_Vector3& v);
  void AddVertex(float x, float y, float z);

  bool IsDrawing() const { return m_Drawing != 0; }
  bool IsSetUp() const { return m_SetUp != 0; }

 private:
  ORV_DeviceContext m_DeviceContext = nullptr;
  ORV_GLContext m_RenderingContext = nullptr;
  int32_t m_Drawing = 0;
  int32_t m_SetUp = 0;
  int32_t m_ViewportX = 0, m_ViewportY = 0, m_ViewportWidth = 0, m_ViewportHeight = 0;
  bool m_ViewportStale = true;
};
