#pragma once
// Free helpers of the renderer: walks over the references, maps and material
// tree of the scene, small transform tests, the barycentric coordinates and
// face-map coordinates of a hit, and the conversion of a colour to the
// host's 64-bit pixel.

#include <functional>

#include "host/Bitmap.h"
#include "host/Color.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

class Face;
class Mtl;
class MtlBase;
class ReferenceMaker;
class ReferenceTarget;
class Texmap;

// Calls proc for every target reachable from maker through its references,
// each once (the walk keeps its own record of the targets seen), parents
// before the targets they hold. proc returns false to stop the walk; the
// result is false when it was stopped.
bool Orv_RenderEnumRefs(ReferenceMaker* maker, const std::function<bool(ReferenceTarget*)>& proc);
// Calls proc for every texture map of mtl: its map slots, their sub-maps, and
// those of its sub-materials, each once. False when proc stopped the walk.
bool Orv_RenderEnumMaps(MtlBase* mtl, const std::function<bool(Texmap*)>& proc);
// Calls proc for mtl and every sub-material below it, each once. False when
// proc stopped the walk.
bool Orv_RenderEnumMtlTree(Mtl* mtl, const std::function<bool(Mtl*)>& proc);

// tm with its axis rows made unit length (rotation and translation kept).
Matrix3 Orv_RenderRemoveScaling(const Matrix3& tm);
// True when the triangle (camera space) faces the viewer at the origin
// looking down -Z: perspective tests the eye, parallel the view axis.
bool Orv_RenderIsFacing(const Point3& p0, const Point3& p1, const Point3& p2, bool perspective);
// Barycentric coordinates of p in the triangle (p0, p1, p2); the triangle's
// centre for a degenerate triangle.
Point3 Orv_RenderCalcBaryCoords(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p);
// The unit-square corners of the face's face map.
void Orv_RenderMakeFaceUV(const Face& face, Point3 uv[3]);
// The colour clamped to [0, 1] as 16-bit channels; alpha from a.
Color64 Orv_RenderColTo64(const Color& c, float a = 1.0f);
// The colour as a float pixel that keeps light above 1 (for high-dynamic-
// range files); negative and NaN channels become 0, alpha is clamped to [0, 1].
AColor Orv_RenderColToPixel(const Color& c, float a = 1.0f);
// True when the transform mirrors (its axis block has a negative
// determinant): faces turn inside out under it.
bool Orv_RenderTMNegParity(const Matrix3& tm);
