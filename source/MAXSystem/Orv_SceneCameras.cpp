/*
 * Lists the scene's camera nodes and fills a preview view from one of them: the matrices come from
 * the node's object transform, the lens values from its evaluated object.
 */
#include "interface/Orv_SceneCameras.h"

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "foundation/Orv_HostValues.h"
#include "host/GenCamera.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "interface/ORV_RenderWindow.h"

void Orv_GetSceneCameras(int32_t time, ORV_Table<INode*>& cameras) {
  Orv_EnumerateCameras(time, GetCOREInterface()->GetRootNode(), cameras);
}

const char* Orv_GetCameraName(const INode* camera) { return camera->GetName(); }

void Orv_GetCameraView(INode* camera, int32_t time, float invAspect, ORV_PreviewView& view) {
  const TimeValue t = time;
  view.viewMatrix = Orv_MAXMatrix3ToMatrix4(Inverse(camera->GetObjectTM(t)));
  view.cameraMatrix = view.viewMatrix;
  view.cameraMatrix.Invert();
  // If the node does not evaluate to a GenCamera, the lens fields keep what the caller put in
  // view; the matrices are already set.
  if (auto* object = dynamic_cast<GenCamera*>(camera->EvalWorldState(t).obj)) {
    view.fieldOfView = object->GetFOV(t) * 57.2952f * invAspect;
    view.zNear = object->GetClipDist(t, CAM_HITHER_CLIP);
    view.zFar = object->GetClipDist(t, CAM_YON_CLIP);
    view.perspective = !object->IsOrtho();
    view.focalDistance = object->GetTDist(t);
  }
}
