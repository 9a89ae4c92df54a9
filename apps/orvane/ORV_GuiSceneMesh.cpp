/*
 * Walks the host's node tree and flattens it into one world-space triangle list with bounds and
 * the first camera found. AddNodes visits the nodes and gets a triangle mesh from each visible
 * geometry object that converts to one; AddMesh then transforms, colours and appends its faces.
 * Both write into the one scene struct that Orv_GuiBuildSceneMesh returns by value, so the result
 * keeps no pointers to the host.
 */
#include "apps/orvane/ORV_GuiSceneMesh.h"

#include <algorithm>
#include <cmath>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/Mtl.h"
#include "host/Object.h"
#include "host/TriObject.h"

namespace {

// Clamping first keeps pow from a negative base, which would give NaN.
float Encode(float linear, float gamma) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / gamma); }

Color Clamped(const Color& c) {
  return Color(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f));
}

Mtl* FaceMaterial(INode* node, int id) {
  Mtl* mtl = node->GetMtl();
  if (mtl && mtl->NumSubMtls() > 0) {
    // Ids past the last sub-material wrap around: id 7 with 3 sub-materials takes number 1. An
    // empty slot falls back to the parent material.
    Mtl* sub = mtl->GetSubMtl(id % mtl->NumSubMtls());
    mtl = sub ? sub : mtl;
  }
  return mtl;
}

bool Emits(const Color& c) { return c.r > 0.0f || c.g > 0.0f || c.b > 0.0f; }

// The colour a face of material id shows without vertex colours.
Color FaceColor(INode* node, int id) {
  Mtl* mtl = FaceMaterial(node, id);
  if (!mtl) {
    const uint32_t wire = node->GetWireColor();
    return Color(float(WireRed(wire)) / 255.0f, float(WireGreen(wire)) / 255.0f, float(WireBlue(wire)) / 255.0f);
  }
  const Color emitted = mtl->GetEmittedLight(0);
  return Clamped(Emits(emitted) ? emitted : mtl->GetDiffuse(0));
}

// The light a vertex-coloured face gives off by itself (the solution's
// vertices hold only the light it received).
Color FaceEmission(INode* node, int id) {
  Mtl* mtl = FaceMaterial(node, id);
  return mtl ? Clamped(mtl->GetEmittedLight(0)) : Color(0.0f, 0.0f, 0.0f);
}

void Include(ORV_GuiSceneMesh& scene, const Point3& p) {
  // The first point sets both corners, so the initial lo and hi never enter the bounds.
  if (scene.empty) {
    scene.lo = scene.hi = p;
    scene.empty = false;
    return;
  }
  scene.lo = Point3(std::min(scene.lo.x, p.x), std::min(scene.lo.y, p.y), std::min(scene.lo.z, p.z));
  scene.hi = Point3(std::max(scene.hi.x, p.x), std::max(scene.hi.y, p.y), std::max(scene.hi.z, p.z));
}

void AddMesh(ORV_GuiSceneMesh& scene, INode* node, Mesh& mesh, const Matrix3& tm, float gamma) {
  const int nv = mesh.getNumVerts();
  const bool coloured = mesh.getNumVertCol() > 0 && mesh.vcFace() != nullptr;
  scene.vertexColoured += coloured ? 1 : 0;
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces[size_t(f)];
    ORV_GuiTriangle tri;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      // After the first bad corner inside stays false, so no later corner is read, and the face
      // adds neither a triangle nor anything to the bounds.
      inside = inside && int(face.v[k]) < nv;
      if (inside) tri.p[k] = mesh.getVert(int(face.v[k])) * tm;
    }
    if (!inside) continue;
    tri.normal = Normalize(CrossProd(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]));
    const int id = mesh.getFaceMtlIndex(f);
    const Color base = coloured ? FaceEmission(node, id) : FaceColor(node, id);
    // An emitter shows its own light, unshaded.
    tri.lit = coloured || Emits(FaceEmission(node, id));
    for (int k = 0; k < 3; ++k) {
      tri.c[k] = base;
      if (!coloured) continue;
      const uint32_t index = mesh.vcFace()[f].t[k];
      const VertColor c = index < uint32_t(mesh.getNumVertCol()) ? mesh.vertCol()[index] : VertColor(1, 1, 1);
      // Received and emitted light are added while linear, then encoded: 0.3 + 0.2 at gamma 2.2
      // gives about 0.73.
      tri.c[k] = Color(Encode(c.x + base.r, gamma), Encode(c.y + base.g, gamma), Encode(c.z + base.b, gamma));
    }
    for (const Point3& p : tri.p) Include(scene, p);
    scene.triangles.push_back(tri);
  }
}

void AddNodes(ORV_GuiSceneMesh& scene, INode* parent, TimeValue t, float gamma) {
  for (int i = 0; i < parent->NumberOfChildren(); ++i) {
    INode* node = parent->GetChildNode(i);
    // Children come before the hidden test, so a hidden parent does not hide them, and a child's
    // camera wins over its parent's.
    AddNodes(scene, node, t, gamma);
    if (node->IsHidden()) continue;
    const ObjectState os = node->EvalWorldState(t);
    Object* obj = os.obj;
    if (obj && obj->SuperClassID() == CAMERA_CLASS_ID && !scene.hasCamera) {
      const Matrix3 tm = node->GetObjectTM(t);
      scene.hasCamera = true;
      scene.cameraEye = tm.GetRow(3);
      scene.cameraForward = Normalize(tm.GetRow(2) * -1.0f);  // cameras look down their -z
    }
    if (!obj || obj->SuperClassID() != GEOMOBJECT_CLASS_ID || !obj->CanConvertToType(triObjectClassID)) continue;
    auto* tri = static_cast<TriObject*>(obj->ConvertToType(t, triObjectClassID));
    if (!tri) continue;
    AddMesh(scene, node, tri->mesh, node->GetObjectTM(t), gamma);
    // The conversion may hand back the node's own object; only a separate one is released here,
    // after AddMesh has copied what it needs.
    if (tri != obj) tri->DeleteThis();
  }
}

}  // namespace

ORV_GuiSceneMesh Orv_GuiBuildSceneMesh(Interface* ip, TimeValue t, float gamma) {
  ORV_GuiSceneMesh scene;
  if (ip && ip->GetRootNode()) AddNodes(scene, ip->GetRootNode(), t, gamma);
  return scene;
}
