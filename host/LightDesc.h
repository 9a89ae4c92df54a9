#pragma once
// A light as the renderer uses it while shading: where it is (in camera
// space) and how much light it sends to a shading point.

#include "host/Color.h"
#include "host/Point3.h"

class ShadeContext;

class LightDesc {
 public:
  virtual ~LightDesc() = default;
  // The light at the point sc describes, for a surface with the given normal
  // (camera space). Returns true when light reaches the point; then color is
  // the light arriving there, dir the unit vector from the point towards the
  // light, dot_nl the cosine between normal and dir and diffuseCoef the factor
  // a diffuse surface applies (the cosine, unless the light says otherwise).
  virtual bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                          float& diffuseCoef) = 0;
  // Position in camera space.
  virtual Point3 LightPosition() { return Point3(); }

  bool affectDiffuse = true;
  bool affectSpecular = true;
  bool ambientOnly = false;
};

// The light a purely diffuse surface of the given reflectance reflects at the
// point sc describes: the scene's ambient light plus every light of sc, each
// weighted by its diffuse factor (ambient-only lights without it). n is the
// shading normal in camera space.
Color DiffuseIllumination(ShadeContext& sc, const Point3& n, const Color& diffuse);
