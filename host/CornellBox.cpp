#include "host/CornellBox.h"

#include <cmath>
#include <string>
#include <vector>

#include "host/GenCamera.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/MaterialConversion.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

namespace {

// A point of the published data (x, height, depth) in host axes: depth runs
// along +y, height along +z, and x is mirrored (556 - x) so that the turn to
// Z-up keeps the box's handedness (red on the left as the camera sees it).
Point3 P(float x, float height, float depth) { return Point3(556.0f - x, depth, height); }

using Quad = std::vector<Point3>;

StdMat* Material(const char* name, const Color& diffuse) {
  auto* m = new StdMat;
  m->SetName(name);
  m->SetDiffuse(diffuse);
  m->SetAmbient(diffuse * 0.1f);
  m->SetShinStr(0.0f);
  return m;
}

// A node of quads, each split into two triangles whose normals point away
// from `inside` (for blocks: their centre) or towards it (for the room).
INode* MakeQuads(Interface* ip, const char* name, const std::vector<Quad>& quads, const Point3& ref, bool towards,
                 Mtl* mtl, bool groupPerQuad) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->mesh;
  m.setNumVerts(int(4 * quads.size()));
  m.setNumFaces(int(2 * quads.size()));
  for (size_t q = 0; q < quads.size(); ++q) {
    Quad v = quads[q];
    Point3 c = (v[0] + v[1] + v[2] + v[3]) * 0.25f;
    Point3 n = CrossProd(v[1] - v[0], v[2] - v[0]);
    bool facesRef = n % (ref - c) > 0.0f;
    if (facesRef != towards) std::swap(v[1], v[3]);
    for (int k = 0; k < 4; ++k) m.setVert(int(4 * q) + k, v[size_t(k)]);
    uint32_t b = uint32_t(4 * q);
    Face& f0 = m.faces[2 * q];
    Face& f1 = m.faces[2 * q + 1];
    f0.setVerts(b, b + 1, b + 2);
    f1.setVerts(b, b + 2, b + 3);
    f0.setEdgeVisFlags(true, true, false);
    f1.setEdgeVisFlags(false, true, true);
    f0.setSmGroup(groupPerQuad ? 1u << (q % 32) : 1u);
    f1.setSmGroup(f0.smGroup);
  }
  INode* node = ip->CreateObjectNode(tri, name);
  node->SetMtl(mtl);
  Color d = mtl->GetDiffuse();
  node->SetWireColor(WireColorRGB(int(d.r * 255), int(d.g * 255), int(d.b * 255)));
  return node;
}

// The four sides and the top of a block from its top corners and height.
std::vector<Quad> Block(const Point3 top[4], float height) {
  std::vector<Quad> quads{{top[0], top[1], top[2], top[3]}};
  for (int i = 0; i < 4; ++i) {
    const Point3& a = top[i];
    const Point3& b = top[(i + 1) % 4];
    Point3 down(0, 0, -height);
    quads.push_back({a + down, a, b, b + down});
  }
  return quads;
}

}  // namespace

void AddCornellFlyThrough(Interface* ip, INode* camera) {
  // The camera turns about a vertical axis through the room's middle; the
  // offsets are whole millimetres, so frame 0 is the published view exactly.
  const Point3 pivot(278.0f, 280.0f, 274.0f);
  TransformTracks tracks;
  tracks.pre = camera->GetLocalTM(0);
  tracks.pre.SetTrans(tracks.pre.GetTrans() - pivot);
  const int tpf = ip->GetTicksPerFrame();
  const float degree = HOST_PI / 180.0f;
  const Point3 up(0.0f, 0.0f, 1.0f);
  tracks.rotation = {{0, Quat(), KeyInterp::Linear},
                     {40 * tpf, QuatFromAxisAngle(up, 8.0f * degree), KeyInterp::Linear},
                     {80 * tpf, QuatFromAxisAngle(up, -8.0f * degree), KeyInterp::Linear},
                     {119 * tpf, Quat(), KeyInterp::Linear}};
  tracks.position = {{0, pivot, KeyInterp::Linear},
                     {60 * tpf, pivot + Point3(0.0f, 0.0f, 40.0f), KeyInterp::Linear},
                     {119 * tpf, pivot, KeyInterp::Linear}};
  camera->SetTransformTracks(std::move(tracks));
  ip->SetAnimRange(Interval(0, 119 * tpf));
}

CornellBoxNodes BuildCornellBox(Interface* ip) {
  CornellBoxNodes n;
  if (!ip) return n;
  ip->SetSystemUnits(UNITS_MILLIMETERS, 1.0f);
  StdMat* white = Material("White", Color(0.73f, 0.73f, 0.73f));
  StdMat* red = Material("Red", Color(0.63f, 0.065f, 0.05f));
  StdMat* green = Material("Green", Color(0.14f, 0.45f, 0.091f));
  StdMat* lamp = Material("Light", Color(0.78f, 0.78f, 0.78f));
  lamp->SetSelfIllumColorOn(true);
  lamp->SetSelfIllumColor(Color(17.0f, 12.0f, 4.0f));

  const Point3 roomCentre = P(278.0f, 274.4f, 279.6f);
  n.floor = MakeQuads(ip, "Floor", {{P(552.8f, 0, 0), P(0, 0, 0), P(0, 0, 559.2f), P(549.6f, 0, 559.2f)}}, roomCentre,
                      true, white, false);
  n.ceiling = MakeQuads(ip, "Ceiling",
                        {{P(556.0f, 548.8f, 0), P(556.0f, 548.8f, 559.2f), P(0, 548.8f, 559.2f), P(0, 548.8f, 0)}},
                        roomCentre, true, white, false);
  n.backWall = MakeQuads(ip, "BackWall",
                         {{P(549.6f, 0, 559.2f), P(0, 0, 559.2f), P(0, 548.8f, 559.2f), P(556.0f, 548.8f, 559.2f)}},
                         roomCentre, true, white, false);
  n.rightWall = MakeQuads(ip, "RightWall", {{P(0, 0, 559.2f), P(0, 0, 0), P(0, 548.8f, 0), P(0, 548.8f, 559.2f)}},
                          roomCentre, true, green, false);
  n.leftWall = MakeQuads(ip, "LeftWall",
                         {{P(552.8f, 0, 0), P(549.6f, 0, 559.2f), P(556.0f, 548.8f, 559.2f), P(556.0f, 548.8f, 0)}},
                         roomCentre, true, red, false);
  // The light hangs just below the ceiling, facing down.
  n.light = MakeQuads(
      ip, "Light",
      {{P(343.0f, 548.7f, 227.0f), P(343.0f, 548.7f, 332.0f), P(213.0f, 548.7f, 332.0f), P(213.0f, 548.7f, 227.0f)}},
      P(278.0f, 0, 279.5f), true, lamp, false);

  const Point3 shortTop[4] = {P(130.0f, 165.0f, 65.0f), P(82.0f, 165.0f, 225.0f), P(240.0f, 165.0f, 272.0f),
                              P(290.0f, 165.0f, 114.0f)};
  const Point3 tallTop[4] = {P(423.0f, 330.0f, 247.0f), P(265.0f, 330.0f, 296.0f), P(314.0f, 330.0f, 456.0f),
                             P(472.0f, 330.0f, 406.0f)};
  n.shortBlock = MakeQuads(ip, "ShortBlock", Block(shortTop, 165.0f), P(186.0f, 82.5f, 169.0f), false, white, true);
  n.tallBlock = MakeQuads(ip, "TallBlock", Block(tallTop, 330.0f), P(368.5f, 165.0f, 351.25f), false, white, true);

  // An installed plug-in may replace the materials (the lamp's, above all).
  ConvertNodeMaterials({n.floor, n.ceiling, n.backWall, n.rightWall, n.leftWall, n.light, n.shortBlock, n.tallBlock});

  // A 35 mm lens on a 25 mm square film, 800 mm in front of the opening.
  auto* cam = new GenCamera;
  cam->SetFOV(0, 2.0f * std::atan(12.5f / 35.0f));
  cam->SetClipRange(10.0f, 5000.0f);
  cam->SetTDist(0, 1079.6f);
  n.camera = ip->CreateObjectNode(cam, "Camera");
  // Looking along +y (into the room) with z up: the camera's -Z is +y.
  n.camera->SetNodeTM(0, Matrix3(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), P(278.0f, 273.0f, -800.0f)));
  AddCornellFlyThrough(ip, n.camera);
  ViewExp* vp = ip->GetActiveViewport();
  vp->SetClientSize(512, 512);
  vp->SetFromCamera(n.camera, ip->GetTime());
  ip->ReleaseViewport(vp);
  return n;
}
