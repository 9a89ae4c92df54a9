#pragma once
// Scene walks over the host's node tree and the helpers that get a triangle
// mesh out of a node. Every walk visits a node's children in child order,
// recursing into each, before it tests the node itself, so a parent follows
// its descendants. All take a host time and evaluate the scene at it.

#include <cstdint>

#include "foundation/ORV_Table.h"
#include "host/Class_ID.h"
#include "host/Interval.h"

class INode;
class Mesh;
class ORV_System;
class TriObject;

// The global illumination light's class.
inline const Class_ID ORV_GLOBALILLUMLIGHTCLASSID(0x59753dee, 0x01ad1fdf);
// A geometry class that never takes part in the calculation.
inline const Class_ID ORV_IGNOREDGEOMETRYCLASSID(0x579b5c23, 0x36944617);

// Appends the renderable geometry nodes under (and including) start: evaluated
// object of super-class geometry, renderable, not of the ignored class, and
// not hidden unless includeHidden. Always true.
bool Orv_EnumerateGeometry(TimeValue t, INode* start, ORV_Table<INode*>& nodes, bool includeHidden);
// Fills nodes (cleared first) with the geometry that takes part: visible
// geometry from root that passes the system's global exclusion list, evaluates
// to an object, has a visibility of 0 or more at t and, while the system
// excludes particles, is no particle system. The system defaults to the shared
// one. False when the scene has no geometry.
bool Orv_EnumerateRadGeometry(TimeValue t, INode* root, ORV_Table<INode*>& nodes, ORV_System* system = nullptr);
// Appends camera nodes (hidden ones too). Always true.
bool Orv_EnumerateCameras(TimeValue t, INode* start, ORV_Table<INode*>& nodes);
// Appends standard lights (any light but the global illumination light) that
// are switched on, hidden ones too. Always true.
bool Orv_EnumerateLights(TimeValue t, INode* start, ORV_Table<INode*>& nodes);
// Appends global illumination light nodes, hidden ones too. Always true.
bool Orv_EnumerateGlobalIllumLights(TimeValue t, INode* start, ORV_Table<INode*>& nodes);

// The node's object converted to a triangle object at t, or null when it
// cannot convert. mustDelete is set when the result is a new object the caller
// must delete.
TriObject* Orv_GetTriObjectFromINode(TimeValue t, INode* node, bool& mustDelete);
// The node's render mesh at t (object space) for a 640 x 480 view, or null.
// mustDelete is the host's answer: set when the caller must delete the mesh.
Mesh* Orv_GetMeshFromINode(TimeValue t, INode* node, bool& mustDelete);
