#pragma once
// Small host scenes for the path tracer's tests: a fresh scene per test,
// quads of one material each (front side counter-clockwise), standard
// materials that reflect and emit, and camera nodes looking along an axis.

#include <gtest/gtest.h>

#include <vector>

#include "host/GenCamera.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace path_test {

using Quad = std::vector<Point3>;

class PathSceneTest : public HostSceneTest {
 protected:
  // A standard material reflecting diffuse and emitting emission (its
  // self-illumination colour).
  static StdMat* Material(const Color& diffuse, const Color& emission = Color(0, 0, 0)) {
    auto* m = new StdMat;
    m->SetDiffuse(diffuse);
    m->SetAmbient(Color(0, 0, 0));
    m->SetShinStr(0.0f);
    if (emission != Color(0, 0, 0)) {
      m->SetSelfIllumColorOn(true);
      m->SetSelfIllumColor(emission);
    }
    return m;
  }

  // A node of quads (corners a, b, c, d: two triangles a b c and a c d).
  INode* Quads(const char* name, const std::vector<Quad>& quads, Mtl* mtl) {
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->mesh;
    m.setNumVerts(int(4 * quads.size()));
    m.setNumFaces(int(2 * quads.size()));
    for (size_t q = 0; q < quads.size(); ++q) {
      for (int k = 0; k < 4; ++k) m.setVert(int(4 * q) + k, quads[q][size_t(k)]);
      const auto b = uint32_t(4 * q);
      m.faces[2 * q].setVerts(b, b + 1, b + 2);
      m.faces[2 * q + 1].setVerts(b, b + 2, b + 3);
    }
    INode* node = ip->CreateObjectNode(tri, name);
    node->SetMtl(mtl);
    return node;
  }

  // The inside of the cube [-1, 1]^3: six walls facing its centre.
  INode* ClosedCube(Mtl* mtl) {
    const Point3 p[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    return Quads("Cube",
                 {{p[0], p[1], p[2], p[3]},
                  {p[4], p[7], p[6], p[5]},
                  {p[0], p[4], p[5], p[1]},
                  {p[3], p[2], p[6], p[7]},
                  {p[0], p[3], p[7], p[4]},
                  {p[1], p[5], p[6], p[2]}},
                 mtl);
  }

  // A camera at eye whose view axis (its -Z) is forward and whose up is up.
  INode* Camera(const Point3& eye, const Point3& forward, const Point3& up, float fov) {
    auto* cam = new GenCamera;
    cam->SetFOV(0, fov);
    INode* node = ip->CreateObjectNode(cam, "Camera");
    const Point3 back = Normalize(-forward), right = Normalize(CrossProd(up, back));
    node->SetNodeTM(0, Matrix3(right, CrossProd(back, right), back, eye));
    return node;
  }
};

}  // namespace path_test
