/*
 * Implements the scene tree and the placement of its nodes. A world transform is built by
 * recursing up the parents, each level multiplying in its local transform and narrowing the same
 * validity interval. The local transform comes from tracks if set, otherwise from stepped keys,
 * otherwise it is the identity; setters keep the two sources from coexisting.
 */
#include "host/INode.h"

#include <algorithm>
#include <atomic>

#include "host/IDerivedObject.h"
#include "host/Notify.h"
#include "host/Object.h"

namespace {
// Starts at 1, so 0 isn't handed out unless the counter wraps; atomic, so nodes made on different
// threads get different handles.
std::atomic<uint32_t> g_NextHandle{1};
}

INode::INode() : m_Handle(g_NextHandle++) {}
INode::INode(const char* name) : INode() { m_Name = name ? name : ""; }

void INode::SetName(const char* name) {
  std::string old = m_Name;
  m_Name = name ? name : "";
  INode* top = this;
  while (top->m_Parent) top = top->m_Parent;
  // Silent for the root itself, for a node in a detached tree and for an unchanged name.
  if (top->IsRootNode() && top != this && old != m_Name) {
    // The pointers refer to a local string and to m_Name, so a receiver that keeps the names must
    // copy them.
    NodeNameChange change{old.c_str(), m_Name.c_str()};
    BroadcastNotification(NOTIFY_NODE_RENAMED, &change);
  }
}

INode::~INode() {
  for (INode* c : m_Children) {
    c->m_Parent = nullptr;
    delete c;
  }
  SetObjectRef(nullptr);
  SetMtl(nullptr);
}

INode* INode::GetChildNode(int i) const { return i >= 0 && i < NumberOfChildren() ? m_Children[size_t(i)] : nullptr; }

void INode::AttachChild(INode* child, bool keepWorldTM) {
  if (!child || child == this) return;
  for (INode* p = this; p; p = p->m_Parent)
    if (p == child) return;  // would make a cycle
  // Read before Detach, while the old parent still contributes to it.
  Matrix3 world = child->GetNodeTM(0);
  child->Detach();
  child->m_Parent = this;
  m_Children.push_back(child);
  // Two or more keys, or tracks, count as animation and stay as they are; a single key is replaced
  // by a constant.
  if (keepWorldTM && child->m_LocalKeys.size() <= 1 && !child->m_Tracks) child->SetNodeTM(0, world);
}

void INode::Detach() {
  if (!m_Parent) return;
  auto& sib = m_Parent->m_Children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  m_Parent = nullptr;
}

Matrix3 INode::GetLocalTM(TimeValue t, Interval* valid) const {
  if (m_Tracks) return m_Tracks->Evaluate(t, valid);
  if (m_LocalKeys.empty()) return Matrix3();
  // The last key at or before t holds until the next key; before the first key
  // the first one holds.
  size_t i = 0;
  while (i + 1 < m_LocalKeys.size() && m_LocalKeys[i + 1].time <= t) ++i;
  if (valid && m_LocalKeys.size() > 1) {
    // With keys at 0, 100 and 200, t = 150 selects the second and gives 100 to 199; t = -5 gives
    // everything up to -1. A single key doesn't narrow valid.
    TimeValue s = (i == 0 || t < m_LocalKeys[0].time) ? TIME_NegInfinity : m_LocalKeys[i].time;
    TimeValue e = i + 1 < m_LocalKeys.size() ? m_LocalKeys[i + 1].time - 1 : TIME_PosInfinity;
    if (t < m_LocalKeys[0].time) e = m_LocalKeys[0].time - 1;
    *valid &= Interval(s, e);
  }
  return m_LocalKeys[i].tm;
}

Matrix3 INode::GetParentTM(TimeValue t, Interval* valid) const {
  return m_Parent ? m_Parent->GetNodeTM(t, valid) : Matrix3();
}

Matrix3 INode::GetNodeTM(TimeValue t, Interval* valid) const {
  Matrix3 local = GetLocalTM(t, valid);
  // Row vectors: the local transform applies first, then the parent's.
  return m_Parent ? local * m_Parent->GetNodeTM(t, valid) : local;
}

Matrix3 INode::GetObjectTM(TimeValue t, Interval* valid) const { return m_ObjectOffset * GetNodeTM(t, valid); }

void INode::SetNodeTM(TimeValue t, const Matrix3& worldTM) {
  // Solves local * parent = world, using the parent's placement at t; if the parent is animated,
  // the world placement matches only where the parent's transform equals that one.
  SetLocalTM(m_Parent ? worldTM * m_Parent->GetNodeTM(t).Inverse() : worldTM);
}

void INode::SetLocalTM(const Matrix3& tm) {
  m_Tracks.reset();
  m_LocalKeys.clear();
  m_LocalKeys.push_back({0, tm});
}

void INode::AddLocalTMKey(TimeValue t, const Matrix3& tm) {
  m_Tracks.reset();
  // Finding the first key not earlier than t keeps the list sorted, and an equal time overwrites
  // instead of adding a duplicate.
  auto it = std::find_if(m_LocalKeys.begin(), m_LocalKeys.end(), [t](const TMKey& k) { return k.time >= t; });
  if (it != m_LocalKeys.end() && it->time == t)
    it->tm = tm;
  else
    m_LocalKeys.insert(it, {t, tm});
}

void INode::SetTransformTracks(TransformTracks tracks) {
  tracks.Sort();
  m_LocalKeys.clear();
  m_Tracks = std::make_unique<TransformTracks>(std::move(tracks));
}

std::vector<std::pair<TimeValue, Matrix3>> INode::GetLocalTMKeys() const {
  std::vector<std::pair<TimeValue, Matrix3>> out;
  for (const TMKey& k : m_LocalKeys) out.emplace_back(k.time, k.tm);
  return out;
}

float INode::GetVisibility(TimeValue, Interval*) const { return m_Visibility; }

int INode::IsHidden(int) const { return m_Hidden ? 1 : 0; }

void INode::SetObjectRef(Object* obj) { ReplaceReference<Object>(this, m_Object, obj); }

bool INode::RedirectReference(ReferenceTarget* from, ReferenceTarget* to) {
  if (from != m_Object) return false;
  // A target that isn't an Object casts to null, which leaves the node without an object.
  SetObjectRef(dynamic_cast<Object*>(to));
  return true;
}

ObjectState INode::EvalWorldState(TimeValue t, int) {
  if (!m_Object) return ObjectState();
  // Passes this node along so that modifiers know which node they are evaluated for.
  if (m_Object->SuperClassID() == GEN_DERIVOB_CLASS_ID) return static_cast<IDerivedObject*>(m_Object)->Eval(t, this);
  return m_Object->Eval(t);
}

#include "host/Mtl.h"

void INode::SetMtl(Mtl* mtl) { ReplaceReference<Mtl>(this, m_Mtl, mtl); }
