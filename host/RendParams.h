#pragma once
// What the host hands a renderer: the settings of a whole render (RendParams),
// the view when no camera node is used (ViewParams), the per-frame settings
// (FrameRendParams) and the lights to use when the scene has none
// (DefaultLight).

#include <cstdint>

#include "host/Color.h"
#include "host/Interval.h"
#include "host/LightState.h"
#include "host/Matrix3.h"
#include "host/RenderGlobalContext.h"

class Texmap;

enum { RENDTYPE_NORMAL = 0, RENDTYPE_REGION = 1 };

// Extra output channels a render may be asked for.
constexpr uint32_t BMM_CHAN_Z = 0x2;        // camera-space depth
constexpr uint32_t BMM_CHAN_MTL_ID = 0x4;   // material id of the visible face
constexpr uint32_t BMM_CHAN_NODE_ID = 0x8;  // node handle of the visible object

class RendParams {
 public:
  int rendType = RENDTYPE_NORMAL;
  int width = 640, height = 480;
  float devAspect = 1.0f;  // pixel aspect
  // The region for RENDTYPE_REGION, inclusive.
  int regxmin = 0, regxmax = 639, regymin = 0, regymax = 479;
  bool rendHidden = false;
  bool atmospheric = true;
  // No user at the screen: the renderer must not ask questions.
  bool nonInteractive = false;
  uint32_t extraChannels = 0;
  Texmap* envMap = nullptr;  // not owned
  Color background;
  bool useBackground = true;
  TimeValue frameDur = 160;
};

class ViewParams {
 public:
  Matrix3 affineTM;  // world to view
  int projType = PROJ_PERSPECTIVE;
  float hither = 1.0f, yon = 100000.0f;
  float distance = 160.0f;
  float zoom = 1.0f;      // parallel views
  float fov = 0.785398f;  // horizontal, radians
};

class FrameRendParams {
 public:
  Color ambient;
  Color globalLightLevel{1, 1, 1};
  float frameDuration = 1.0f;
  int regxmin = 0, regxmax = 639, regymin = 0, regymax = 479;
};

// A light the renderer uses when the scene has none of its own.
struct DefaultLight {
  LightState ls;
  Matrix3 tm;  // light to world; it shines along its -Z axis
};
