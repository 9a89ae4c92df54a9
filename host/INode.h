#pragma once
// A node of the scene tree. It places an object in the world (its node
// transform, relative to its parent, plus an object offset), carries the
// object, its material and wire colour, and its display state (hidden,
// visibility). The root node belongs to the core interface; every other node
// belongs to its parent, which deletes its children with itself.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/ObjectState.h"
#include "host/ReferenceTarget.h"
#include "host/TransformTracks.h"

class Object;
class Mtl;

// A wire colour as the host packs it: red in the low byte, then green, blue.
inline uint32_t WireColorRGB(int r, int g, int b) {
  return uint32_t(r & 0xff) | (uint32_t(g & 0xff) << 8) | (uint32_t(b & 0xff) << 16);
}
inline int WireRed(uint32_t c) { return int(c & 0xff); }
inline int WireGreen(uint32_t c) { return int((c >> 8) & 0xff); }
inline int WireBlue(uint32_t c) { return int((c >> 16) & 0xff); }

class INode : public ReferenceMaker {
 public:
  INode();
  explicit INode(const char* name);
  INode(const INode&) = delete;
  INode& operator=(const INode&) = delete;
  // Deletes the children and lets go of the object and material.
  ~INode() override;

  const char* GetName() const { return m_Name.c_str(); }
  // Renaming a node of the scene sends NOTIFY_NODE_RENAMED.
  void SetName(const char* name);
  uint32_t GetHandle() const { return m_Handle; }

  // Tree.
  int NumberOfChildren() const { return int(m_Children.size()); }
  INode* GetChildNode(int i) const;
  INode* GetParentNode() const { return m_Parent; }
  bool IsRootNode() const { return m_IsRoot; }
  void MarkRoot() { m_IsRoot = true; }
  // Makes child a child of this node (detaching it from its old parent). With
  // keepWorldTM an unanimated child keeps its world placement; an animated
  // one keeps its keys, which then apply relative to the new parent.
  void AttachChild(INode* child, bool keepWorldTM = true);
  // Takes this node out of its parent's children; the caller then owns it.
  void Detach();

  // Transforms. The node transform is the pivot's placement in the world; the
  // object transform adds the object offset. Both narrow valid (when given) to
  // the time span over which they stay the same.
  Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) const;
  Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr) const;
  Matrix3 GetParentTM(TimeValue t, Interval* valid = nullptr) const;
  // Sets a constant world placement (removing any keys and tracks).
  void SetNodeTM(TimeValue t, const Matrix3& worldTM);
  // The transform relative to the parent: constant, stepped between keys,
  // or given by keyframe tracks. Each setter replaces what the others set.
  void SetLocalTM(const Matrix3& tm);
  // Adds a key: from time t on (until the next key) the local transform is tm.
  void AddLocalTMKey(TimeValue t, const Matrix3& tm);
  // Position, rotation and scale tracks (sorted here).
  void SetTransformTracks(TransformTracks tracks);
  // The node's tracks, or null when its transform has none.
  const TransformTracks* GetTransformTracks() const { return m_Tracks.get(); }
  Matrix3 GetLocalTM(TimeValue t, Interval* valid = nullptr) const;
  // The keys of the local transform, in time order.
  std::vector<std::pair<TimeValue, Matrix3>> GetLocalTMKeys() const;
  void SetObjectOffsetTM(const Matrix3& tm) { m_ObjectOffset = tm; }
  const Matrix3& GetObjectOffsetTM() const { return m_ObjectOffset; }

  // Display state. Visibility below 0 takes a node out of rendering.
  float GetVisibility(TimeValue t, Interval* valid = nullptr) const;
  void SetVisibility(float v) { m_Visibility = v; }
  int IsHidden(int flags = 0) const;
  void Hide(bool on) { m_Hidden = on; }
  uint32_t GetWireColor() const { return m_WireColor; }
  void SetWireColor(uint32_t c) { m_WireColor = c; }

  // What the node carries.
  Object* GetObjectRef() const { return m_Object; }
  void SetObjectRef(Object* obj);
  Mtl* GetMtl() const { return m_Mtl; }
  void SetMtl(Mtl* mtl);
  // The object at the end of the node's pipeline at t.
  ObjectState EvalWorldState(TimeValue t, int stopAtWorldSpace = 1);
  bool RedirectReference(ReferenceTarget* from, ReferenceTarget* to) override;

 private:
  struct TMKey {
    TimeValue time;
    Matrix3 tm;
  };

  std::string m_Name;
  uint32_t m_Handle;
  bool m_IsRoot = false;
  INode* m_Parent = nullptr;
  std::vector<INode*> m_Children;
  std::vector<TMKey> m_LocalKeys;             // sorted by time; empty means identity
  std::unique_ptr<TransformTracks> m_Tracks;  // when set, the local transform
  Matrix3 m_ObjectOffset;
  float m_Visibility = 1.0f;
  bool m_Hidden = false;
  uint32_t m_WireColor = WireColorRGB(128, 128, 128);
  Object* m_Object = nullptr;
  Mtl* m_Mtl = nullptr;
};
