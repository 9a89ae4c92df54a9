#pragma once
// The scene's objects as the ray accelerators read them: the host's object
// references of a time, each an opaque reference here. The host bridge
// defines these (MAXSystem/Orv_SceneObjects.cpp), so the accelerators name no
// class of the host or of the layers above them.

#include <cstdint>

#include "foundation/ORV_Table.h"
#include "foundation/ORV_Vector3.h"

class ORV_BoundBox;
class ORV_Interval;
class ORV_ObjectRef;
class ORV_System;

// Empties bounds, then gives the object references of system's scene at the
// time, their bounds and the interval for which they hold, as the system's
// host interface gives them (the caller ends each with Orv_DeleteObjectRef).
// False, with nothing touched, when the system is null or has no host.
bool Orv_GetSceneObjects(ORV_System* system, int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                         ORV_Interval& valid);
// Ends a reference; null does nothing.
void Orv_DeleteObjectRef(ORV_ObjectRef* ref);
// The name of the reference's node; null for a null reference or one without
// a node.
const char* Orv_GetObjectName(const ORV_ObjectRef* ref);
// The reference's face count, and corner k (0..2) of face f in world space
// ((0, 0, 0) outside the mesh).
int Orv_GetObjectFaceCount(const ORV_ObjectRef* ref);
ORV_Vector3 Orv_GetObjectFaceVertex(const ORV_ObjectRef* ref, int f, int k);
// Switches the reference to world-space mode (once).
void Orv_SetObjectWorldSpace(ORV_ObjectRef* ref);
