/*
 * Collects scene nodes by kind and extracts triangle meshes from single nodes. One recursive walk
 * does the traversal and takes the selection rule as a test, so the enumerators differ mainly in
 * that test. The geometry used for the calculation is a second filter over the plain geometry
 * list, driven by the system's settings. The mesh helpers evaluate the node themselves and tell
 * the caller through a flag whether the result must be deleted.
 */
#include "MAXSystem/Orv_SceneEnumeration.h"

#include "host/GeomObject.h"
#include "host/INode.h"
#include "host/LightObject.h"
#include "host/Mesh.h"
#include "host/Object.h"
#include "host/TriObject.h"
#include "host/View.h"
#include "system/ORV_System.h"

namespace {

// The view a render mesh is requested for: 640 x 480 screen units, identity
// world-to-view, a projection that keeps x and y.
class ORV_MeshView : public View {
 public:
  Point2 ViewToScreen(const Point3& p) override { return Point2(p.x, p.y); }
  bool CheckForRenderAbort() override { return false; }
  bool IsViewDependent() override { return false; }
};

// Children first (in child order, each recursively), then the node itself.
template <class Test>
void Walk(TimeValue t, INode* node, ORV_Table<INode*>& nodes, const Test& test) {
  // A null start or child simply adds nothing.
  if (!node) return;
  const int children = node->NumberOfChildren();
  for (int i = 0; i < children; ++i) Walk(t, node->GetChildNode(i), nodes, test);
  // Nodes that evaluate to no object are left out, but their children have already been walked.
  Object* obj = node->EvalWorldState(t, 1).obj;
  if (obj && test(node, obj)) nodes.Append(node);
}

bool IsLightOn(Object* obj) {
  // The cast gives null for an object that is no LightObject, which then counts as off.
  auto* light = dynamic_cast<LightObject*>(obj);
  return light && light->GetUseLight() != 0;
}

}  // namespace

bool Orv_EnumerateGeometry(TimeValue t, INode* start, ORV_Table<INode*>& nodes, bool includeHidden) {
  Walk(t, start, nodes, [includeHidden](INode* node, Object* obj) {
    return obj->SuperClassID() == GEOMOBJECT_CLASS_ID && obj->IsRenderable() && (includeHidden || !node->IsHidden(1)) &&
           obj->ClassID() != ORV_IGNOREDGEOMETRYCLASSID;
  });
  return true;
}

bool Orv_EnumerateRadGeometry(TimeValue t, INode* root, ORV_Table<INode*>& nodes, ORV_System* system) {
  if (!system) system = Orv_GetSharedSystem();
  nodes.Clear();
  ORV_Table<INode*> geometry;
  Orv_EnumerateGeometry(t, root, geometry, false);
  // Only an empty list of visible geometry gives false. If three nodes are found and the filters
  // below reject all three, the result is true with nodes empty.
  if (geometry.Count() == 0) return false;
  for (INode* node : geometry) {
    if (system->m_GlobalExclude.ExcludeObject(node->GetName())) continue;
    // The list holds nodes, not objects, so the object is evaluated again for the particle test.
    Object* obj = node->EvalWorldState(t, 1).obj;
    if (!obj) continue;
    if (node->GetVisibility(t) < 0.0f) continue;
    if (system->m_ExcludeParticles && obj->IsParticleSystem()) continue;
    nodes.Append(node);
  }
  return true;
}

bool Orv_EnumerateCameras(TimeValue t, INode* start, ORV_Table<INode*>& nodes) {
  Walk(t, start, nodes, [](INode*, Object* obj) { return obj->SuperClassID() == CAMERA_CLASS_ID; });
  return true;
}

bool Orv_EnumerateLights(TimeValue t, INode* start, ORV_Table<INode*>& nodes) {
  Walk(t, start, nodes, [](INode*, Object* obj) {
    return obj->SuperClassID() == LIGHT_CLASS_ID && obj->ClassID() != ORV_GLOBALILLUMLIGHTCLASSID && IsLightOn(obj);
  });
  return true;
}

bool Orv_EnumerateGlobalIllumLights(TimeValue t, INode* start, ORV_Table<INode*>& nodes) {
  Walk(t, start, nodes, [](INode*, Object* obj) {
    return obj->SuperClassID() == LIGHT_CLASS_ID && obj->ClassID() == ORV_GLOBALILLUMLIGHTCLASSID;
  });
  return true;
}

TriObject* Orv_GetTriObjectFromINode(TimeValue t, INode* node, bool& mustDelete) {
  // Set before the first return, so the caller can read the flag even after a null result.
  mustDelete = false;
  if (!node) return nullptr;
  Object* obj = node->EvalWorldState(t, 1).obj;
  if (!obj || !obj->CanConvertToType(triObjectClassID)) return nullptr;
  Object* converted = obj->ConvertToType(t, triObjectClassID);
  if (!converted) return nullptr;
  auto* tri = dynamic_cast<TriObject*>(converted);
  if (!tri) {
    // A conversion that produced something else is of no use here.
    if (converted != obj) converted->MaybeAutoDelete();
    return nullptr;
  }
  // A conversion may hand back the node's own object, which the caller must not delete; only a
  // different pointer is a new object.
  mustDelete = tri != obj;
  return tri;
}

Mesh* Orv_GetMeshFromINode(TimeValue t, INode* node, bool& mustDelete) {
  mustDelete = false;
  if (!node) return nullptr;
  Object* obj = node->EvalWorldState(t, 1).obj;
  auto* geometry = dynamic_cast<GeomObject*>(obj);
  if (!geometry) return nullptr;
  ORV_MeshView view;
  Mesh* mesh = geometry->GetRenderMesh(t, node, view, mustDelete);
  // Keeps the flag tied to a real mesh: when it is true, there is something to delete.
  if (!mesh) mustDelete = false;
  return mesh;
}
