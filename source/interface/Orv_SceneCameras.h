#pragma once
// The scene's cameras as the preview's camera menu offers them. The host
// bridge defines these (MAXSystem/Orv_SceneCameras.cpp), so the preview names
// no class of the host; to it a camera is an opaque node.

#include <cstdint>

#include "foundation/ORV_Table.h"

class INode;
struct ORV_PreviewView;

// Appends the scene's camera nodes at the time, in scene order.
void Orv_GetSceneCameras(int32_t time, ORV_Table<INode*>& cameras);
// The camera's name as the menu shows it.
const char* Orv_GetCameraName(const INode* camera);
// Sets view's view matrix (world to camera) and camera matrix from the node
// at the time; when the node's object is a camera also the field of view (its
// own, in degrees, times invAspect), the clip distances, the projection and
// the target distance. The aspect is left as it was.
void Orv_GetCameraView(INode* camera, int32_t time, float invAspect, ORV_PreviewView& view);
