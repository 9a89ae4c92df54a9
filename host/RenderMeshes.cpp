/*
 * Flattens the node tree into a list, then evaluates one node after another and passes each usable
 * mesh to the visitor with its transform. The list is complete before the first visit, so the
 * visits run over a fixed set of nodes.
 */
#include "host/RenderMeshes.h"

#include <memory>
#include <vector>

#include "host/GeomObject.h"
#include "host/INode.h"
#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "host/View.h"

namespace {

// Meshes are asked for without a camera: screen space is the view plane.
struct PlainView : View {
  Point2 ViewToScreen(const Point3& p) override { return Point2(p.x, p.y); }
};

void CollectNodes(INode* n, std::vector<INode*>& out) {
  for (int i = 0; i < n->NumberOfChildren(); ++i) CollectNodes(n->GetChildNode(i), out);
  if (!n->IsRootNode()) out.push_back(n);
}

}  // namespace

void ForEachRenderMesh(INode* root, TimeValue t, const RenderMeshVisitor& visit) {
  if (!root) return;
  std::vector<INode*> nodes;
  CollectNodes(root, nodes);
  PlainView view;
  for (INode* n : nodes) {
    if (n->IsHidden(1) || n->GetVisibility(t) < 0.0f) continue;
    ObjectState os = n->EvalWorldState(t);
    if (!os.obj || os.obj->SuperClassID() != GEOMOBJECT_CLASS_ID || !os.obj->IsRenderable()) continue;
    bool del = false;
    Mesh* m = static_cast<GeomObject*>(os.obj)->GetRenderMesh(t, n, view, del);
    if (!m) continue;
    // When del comes back true, the mesh is freed at the end of this pass, so a visitor must copy
    // what it wants to keep.
    std::unique_ptr<Mesh> owned(del ? m : nullptr);
    if (m->getNumFaces() > 0 && m->CheckIndices()) visit(n, *m, n->GetObjectTM(t));
  }
}
