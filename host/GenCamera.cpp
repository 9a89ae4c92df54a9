/*
 * Limits a camera's settings, saves and loads them, and sets a view up from a camera node. The
 * setters drop unusable values without a report, and Load passes what it reads through them.
 * SetFromCamera evaluates the node, checks that it holds this kind of camera and copies the
 * settings into the view.
 */
#include "host/GenCamera.h"

#include "host/HostPi.h"
#include "host/INode.h"
#include "host/ViewExp.h"

void GenCamera::SetFOV(TimeValue, float radians) {
  if (radians > 0.0f && radians < HOST_PI) m_FOV = radians;
}

void GenCamera::SetClipRange(float hither, float yon) {
  // The pair is tested as a whole, so 1 to 100 can move straight to 200 to 500 with no order of
  // steps.
  if (hither > 0.0f && yon > hither) {
    m_Hither = hither;
    m_Yon = yon;
  }
}

bool ViewExp::SetFromCamera(INode* cameraNode, TimeValue t) {
  if (!cameraNode) return false;
  ObjectState os = cameraNode->EvalWorldState(t);
  // The class test must come before the cast below; a refused node leaves the view untouched.
  if (!os.obj || os.obj->SuperClassID() != CAMERA_CLASS_ID || os.obj->ClassID() != GenCamera::GetClassID())
    return false;
  auto* cam = static_cast<GenCamera*>(os.obj);
  // The view transform ignores scale: rebuild an orthonormal frame.
  Matrix3 tm = cameraNode->GetObjectTM(t);
  // The view direction is kept exactly and y only guides the frame, so skew ends up in y.
  Point3 z = Normalize(tm.GetRow(2)), y = tm.GetRow(1);
  Point3 x = Normalize(CrossProd(y, z));
  y = CrossProd(z, x);
  m_AffineTM = Matrix3(x, y, z, tm.GetTrans()).Inverse();
  m_Persp = !cam->IsOrtho();
  m_FOV = cam->GetFOV(t);
  m_OrthoWidth = cam->GetOrthoWidth();
  m_Hither = cam->GetClipDist(t, CAM_HITHER_CLIP);
  m_Yon = cam->GetClipDist(t, CAM_YON_CLIP);
  UpdateProjection();
  return true;
}

#include "host/ChunkIO.h"

IOResult GenCamera::Save(ISave* s) {
  IOResult r = PutValue(s, m_FOV);
  if (r == IO_OK) r = PutValue(s, uint8_t(m_Ortho));
  if (r == IO_OK) r = PutValue(s, m_OrthoWidth);
  if (r == IO_OK) r = PutValue(s, m_Hither);
  if (r == IO_OK) r = PutValue(s, m_Yon);
  if (r == IO_OK) r = PutValue(s, m_TDist);
  return r;
}

IOResult GenCamera::Load(ILoad* l) {
  float fov = 0, ow = 0, hither = 0, yon = 0, tdist = 0;
  uint8_t ortho = 0;
  IOResult r = GetValue(l, fov);
  if (r == IO_OK) r = GetValue(l, ortho);
  if (r == IO_OK) r = GetValue(l, ow);
  if (r == IO_OK) r = GetValue(l, hither);
  if (r == IO_OK) r = GetValue(l, yon);
  if (r == IO_OK) r = GetValue(l, tdist);
  // A failed read returns before the first setter, so the camera keeps its old settings.
  if (r != IO_OK) return r;
  // The setters keep every value in its valid range.
  SetFOV(0, fov);
  SetOrtho(ortho != 0);
  SetOrthoWidth(ow);
  SetClipRange(hither, yon);
  SetTDist(0, tdist);
  return IO_OK;
}
