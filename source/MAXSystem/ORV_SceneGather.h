#pragma once
// Gathering the object references of a frame: the work behind the host
// interface's GetObjectReferences and GetObjectRef.

#include <cstdint>

#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"
#include "host/Interval.h"

class INode;
class ORV_BoundBox;
class ORV_Interval;
class ORV_ObjectRef;

// Deletes the references in refs, then makes one per visible geometry node
// under root at t, in walk order (also for nodes whose setup failed: those
// have no node and no mesh). With nodes found, bounds starts empty and grows
// by every mesh, valid starts as (-999999, 999999) and narrows to every
// object's and transform's validity; without any, refs stays empty and bounds
// and valid keep their values. root defaults to the host's root node.
void Orv_GetObjectReferences(TimeValue t, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds, ORV_Interval& valid,
                             INode* root = nullptr);

// Deletes every reference in refs and empties the table.
void Orv_FreeObjectReferences(ORV_Table<ORV_ObjectRef*>& refs);

// The first reference in refs whose node is named name, or null.
ORV_ObjectRef* Orv_GetObjectRef(const ORV_Table<ORV_ObjectRef*>& refs, const ORV_String& name);
