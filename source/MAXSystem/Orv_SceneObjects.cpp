/*
 * Gives modules plain functions over the scene's object references. The list and its bounds come
 * from the system's host interface; after that, names, face counts and corners are read from one
 * reference at a time, with host points converted to engine vectors.
 */
#include "modules/Orv_SceneObjects.h"

#include "modules/Orv_EmbreeDevice.h"

#include "MAXSystem/ORV_ObjectRef.h"
#include "foundation/ORV_BoundBox.h"
#include "foundation/Orv_HostValues.h"
#include "host/EmbreeSupport.h"
#include "host/INode.h"
#include "system/ORV_HostInterface.h"
#include "system/ORV_System.h"

bool Orv_GetSceneObjects(ORV_System* system, int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                         ORV_Interval& valid) {
  ORV_HostInterface* host = system ? system->GetHostInterface() : nullptr;
  // On this return refs, bounds and valid are untouched.
  if (!host) return false;
  bounds.SetEmpty();
  host->GetObjectReferences(time, refs, bounds, valid);
  return true;
}

void Orv_DeleteObjectRef(ORV_ObjectRef* ref) { delete ref; }

const char* Orv_GetObjectName(const ORV_ObjectRef* ref) {
  // Accepts a null ref or one without a node; the accessors below need a valid ref.
  return ref && ref->GetNode() ? ref->GetNode()->GetName() : nullptr;
}

int Orv_GetObjectFaceCount(const ORV_ObjectRef* ref) { return ref->GetNumFaces(); }

ORV_Vector3 Orv_GetObjectFaceVertex(const ORV_ObjectRef* ref, int f, int k) {
  return Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, k));
}

void Orv_SetObjectWorldSpace(ORV_ObjectRef* ref) { ref->SetWorldSpace(); }

RTCDevice Orv_GetEmbreeDevice() { return SharedEmbreeDevice(); }
