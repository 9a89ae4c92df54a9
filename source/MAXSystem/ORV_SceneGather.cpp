/*
 * Rebuilds a caller's table of owned object references from the geometry nodes under a root,
 * gathering their common bounds and validity on the way, and looks references up by node name.
 */
#include "MAXSystem/ORV_SceneGather.h"

#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "host/INode.h"
#include "host/Interface.h"

void Orv_FreeObjectReferences(ORV_Table<ORV_ObjectRef*>& refs) {
  for (ORV_ObjectRef* ref : refs) delete ref;
  refs.Clear();
}

void Orv_GetObjectReferences(TimeValue t, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds, ORV_Interval& valid,
                             INode* root) {
  // Runs before any early return, so pointers kept from an earlier gather dangle even when no node
  // is found.
  Orv_FreeObjectReferences(refs);
  if (!root) root = GetCOREInterface()->GetRootNode();
  ORV_Table<INode*> nodes;
  Orv_EnumerateGeometry(t, root, nodes, false);
  if (nodes.Count() == 0) return;
  refs.SetCount(nodes.Count());
  bounds.SetEmpty();
  valid.Set(-999999, 999999);
  for (int i = 0; i < nodes.Count(); ++i) refs[i] = new ORV_ObjectRef(t, nodes[i], valid, bounds);
}

ORV_ObjectRef* Orv_GetObjectRef(const ORV_Table<ORV_ObjectRef*>& refs, const ORV_String& name) {
  for (ORV_ObjectRef* ref : refs)
    if (ref && ref->GetNode() && name == ORV_String(ref->GetNode()->GetName())) return ref;
  return nullptr;
}
