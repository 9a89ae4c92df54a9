#pragma once
// A headless drawing surface for the graphics tests: a device context of the
// given size with the preview's pixel format, deleted with the fixture.
// Tests skip when the machine has no OpenGL (no Mesa driver).

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Orv_GLContext.h"

class ORV_GLTestSurface {
 public:
  ORV_GLTestSurface(int width, int height) : m_DC(Orv_CreateDeviceContext(width, height)) {
    if (m_DC) Orv_SetPixelFormat(m_DC, Orv_ChoosePixelFormat(m_DC, ORV_PixelFormatRequest{}));
  }
  ~ORV_GLTestSurface() { Orv_DeleteDeviceContext(m_DC); }
  ORV_GLTestSurface(const ORV_GLTestSurface&) = delete;
  ORV_GLTestSurface& operator=(const ORV_GLTestSurface&) = delete;

  ORV_DeviceContext Get() const { return m_DC; }

 private:
  ORV_DeviceContext m_DC;
};

#define ORV_REQUIRE_GL()                                                                                \
  do {                                                                                                  \
    if (!Orv_GLAvailable()) GTEST_SKIP() << "no OpenGL on this machine (Mesa's EGL driver is missing)"; \
  } while (0)

// Channels of an RGBA pixel read back as 4 bytes.
inline uint8_t Orv_Red(uint32_t p) { return static_cast<uint8_t>(p & 0xFF); }
inline uint8_t Orv_Green(uint32_t p) { return static_cast<uint8_t>((p >> 8) & 0xFF); }
inline uint8_t Orv_Blue(uint32_t p) { return static_cast<uint8_t>((p >> 16) & 0xFF); }
inline uint8_t Orv_Alpha(uint32_t p) { return static_cast<uint8_t>((p >> 24) & 0xFF); }
