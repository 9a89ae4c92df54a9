/*
 * Saves a scene as nested chunks and loads it back in two readings of the same file. Saving
 * numbers the nodes and the targets they reach, and these numbers stand in for pointers in the
 * file. Loading first makes an empty instance for every stored target, then reads their data, the
 * nodes and the selection sets, so a reference may point forward as well as back. Everything
 * loaded gathers in a SceneStage, which frees it on failure; Commit hands it to the interface once
 * both readings have succeeded. Write order and read order must match field by field.
 */
#include "host/SceneFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/ChunkIO.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mtl.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/Renderer.h"

namespace {

// These ids are stored in files. A kTarget or kRenderer chunk holds a class identity and a nested
// kTargetData; a kNode may end with a kNodeTracks. The readers pass over unknown ids at the top
// level, so changing a value here would make older files lose that part without a message.
constexpr uint16_t kHeader = 0x0001, kSettings = 0x0010, kTargets = 0x0020, kTarget = 0x0021, kTargetData = 0x0022,
                   kNodes = 0x0030, kNode = 0x0031, kNodeTracks = 0x0032, kSelSets = 0x0040, kSelSet = 0x0041,
                   kRenderer = 0x0050;
const char kMagic[8] = {'O', 'R', 'V', 'S', 'C', 'E', 'N', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxTargets = 1u << 24;

// Walks depth first and lists a parent before its children. LoadNode relies on this order, since
// it accepts only a parent that has already been read.
void CollectNodes(INode* n, std::vector<INode*>& out) {
  for (int i = 0; i < n->NumberOfChildren(); ++i) {
    out.push_back(n->GetChildNode(i));
    CollectNodes(n->GetChildNode(i), out);
  }
}

// Every target reachable from the nodes, each once, in the order first met.
void CollectTargets(ReferenceTarget* t, std::unordered_map<ReferenceTarget*, int>& ids,
                    std::vector<ReferenceTarget*>& order) {
  // A target already numbered ends the walk, which keeps shared targets single and stops reference
  // cycles. Null references and targets with super class 0 get no number and are not descended
  // into.
  if (!t || ids.count(t) || t->SuperClassID() == 0) return;
  // The number is taken before the references are followed, so a cycle back to t finds it. It
  // equals t's place in order, and so the place of its kTarget chunk and its index in
  // SceneStage::targets.
  ids.emplace(t, int(order.size()));
  order.push_back(t);
  for (int i = 0; i < t->NumRefs(); ++i) CollectTargets(t->GetReference(i), ids, order);
}

// A node's keyframe tracks: the fixed frames, then each track as a count and
// its keys (time, interpolation, value).
template <class T>
void PutTrack(ChunkWriter& w, const std::vector<AnimKey<T>>& keys) {
  PutValue(&w, uint32_t(keys.size()));
  for (const AnimKey<T>& k : keys) {
    PutValue(&w, k.time);
    PutValue(&w, uint8_t(k.interp));
    PutValue(&w, k.value);
  }
}

void SaveTracks(ChunkWriter& w, const TransformTracks& tracks) {
  w.BeginChunk(kNodeTracks);
  PutValue(&w, tracks.pre);
  PutValue(&w, tracks.post);
  PutTrack(w, tracks.position);
  PutTrack(w, tracks.rotation);
  PutTrack(w, tracks.scale);
  w.EndChunk();
}

template <class T>
bool GetTrack(ChunkReader& r, std::vector<AnimKey<T>>& keys) {
  uint32_t count = 0;
  // Bytes one key takes in the file: the time, one byte of interpolation and the value. With a
  // 4-byte time and a 12-byte value that is 17, so a count of 1000 needs 17000 bytes left in the
  // chunk.
  constexpr uint64_t keyBytes = sizeof(TimeValue) + 1 + sizeof(T);
  // The count is checked against the bytes left before the resize, so a damaged count cannot ask
  // for a huge allocation. The product is formed in 64 bits because it could overflow 32.
  if (GetValue(&r, count) != IO_OK || uint64_t(count) * keyBytes > r.BytesLeft()) return false;
  keys.resize(count);
  for (AnimKey<T>& k : keys) {
    uint8_t interp = 0;
    // The interpolation byte is range-checked before it is cast, so no key carries a value above
    // KeyInterp::Linear.
    if (GetValue(&r, k.time) != IO_OK || GetValue(&r, interp) != IO_OK || GetValue(&r, k.value) != IO_OK ||
        interp > uint8_t(KeyInterp::Linear))
      return false;
    k.interp = KeyInterp(interp);
  }
  return true;
}

bool LoadTracks(ChunkReader& r, INode* node) {
  // The tracks are read into a local and given to the node only when all five parts have been
  // read, in the order SaveTracks wrote them.
  TransformTracks tracks;
  if (GetValue(&r, tracks.pre) != IO_OK || GetValue(&r, tracks.post) != IO_OK || !GetTrack(r, tracks.position) ||
      !GetTrack(r, tracks.rotation) || !GetTrack(r, tracks.scale))
    return false;
  node->SetTransformTracks(std::move(tracks));
  return true;
}

struct StagedNode {
  INode* node;
  // Index of the parent in SceneStage::nodes, or negative for a node that goes directly under the
  // scene root.
  int parent;
};

// A target's class (super class and class identity), then its own data in a
// chunk of its own.
void SaveTarget(ChunkWriter& w, uint16_t chunk, ReferenceTarget* t) {
  w.BeginChunk(chunk);
  PutValue(&w, uint32_t(t->SuperClassID()));
  PutValue(&w, t->ClassID().PartA());
  PutValue(&w, t->ClassID().PartB());
  // The data sits in its own chunk so that the first reading can take just the class identity and
  // close the outer chunk, leaving the data for LoadTargetData.
  w.BeginChunk(kTargetData);
  t->Save(&w);
  w.EndChunk();
  w.EndChunk();
}

void SaveSettings(ChunkWriter& w, Interface* ip) {
  w.BeginChunk(kSettings);
  // Commit picks these out by position: 0 time, 1 frame rate, 2 and 3 animation range, 4 render
  // time type, 5 and 6 render range, 7 unit type. A new entry also needs the array in SceneStage
  // to grow, and it shifts what follows in the file.
  int32_t settings[] = {ip->GetTime(),         ip->GetFrameRate(), ip->GetAnimRange().Start(), ip->GetAnimRange().End(),
                        ip->GetRendTimeType(), ip->GetRendStart(), ip->GetRendEnd(),           ip->GetSystemUnitType()};
  for (int32_t v : settings) PutValue(&w, v);
  PutValue(&w, ip->GetSystemUnitScale());
  PutString(&w, ip->GetRendPickFramesString());
  w.EndChunk();
}

void SaveNodes(ChunkWriter& w, const std::vector<INode*>& nodes, std::unordered_map<INode*, int>& nodeIndex) {
  w.BeginChunk(kNodes);
  for (INode* node : nodes) {
    w.BeginChunk(kNode);
    PutString(&w, node->GetName());
    INode* parent = node->GetParentNode();
    // The root itself is not saved, so its direct children store -1. Any other parent has a
    // smaller index than its child because of the order CollectNodes gives.
    PutValue(&w, int32_t(parent && !parent->IsRootNode() ? nodeIndex[parent] : -1));
    PutRef(&w, node->GetObjectRef());
    PutRef(&w, node->GetMtl());
    PutValue(&w, node->GetWireColor());
    PutValue(&w, node->GetVisibility(0));
    PutValue(&w, uint8_t(node->IsHidden()));
    PutValue(&w, node->GetObjectOffsetTM());
    std::vector<std::pair<TimeValue, Matrix3>> keys = node->GetLocalTMKeys();
    PutValue(&w, uint32_t(keys.size()));
    for (auto& [t, tm] : keys) {
      PutValue(&w, t);
      PutValue(&w, tm);
    }
    // Tracks come last and only when the node has them; LoadNode takes whatever bytes remain after
    // the keys as chunks.
    if (const TransformTracks* tracks = node->GetTransformTracks()) SaveTracks(w, *tracks);
    w.EndChunk();
  }
  w.EndChunk();
}

void SaveSelSets(ChunkWriter& w, Interface* ip, std::unordered_map<INode*, int>& nodeIndex) {
  w.BeginChunk(kSelSets);
  for (int i = 0; i < ip->GetNumNamedSelSets(); ++i) {
    w.BeginChunk(kSelSet);
    PutString(&w, ip->GetNamedSelSetName(i));
    std::vector<int32_t> members;
    members.reserve(size_t(std::max(0, ip->GetNamedSelSetItemCount(i))));
    for (int j = 0; j < ip->GetNamedSelSetItemCount(i); ++j) members.push_back(nodeIndex[ip->GetNamedSelSetItem(i, j)]);
    PutArray(&w, members);
    w.EndChunk();
  }
  w.EndChunk();
}

// Everything a load makes before the scene is replaced; what it holds is let
// go unless the load is committed.
struct SceneStage {
  // Each entry carries one reference taken in MakeTarget, which the destructor releases whether or
  // not the load was committed. After a commit the nodes' own references keep the objects alive.
  std::vector<ReferenceTarget*> targets;
  std::vector<StagedNode> nodes;
  Renderer* renderer = nullptr;
  int32_t settings[8] = {};
  float unitScale = 1.0f;
  std::string pickFrames;
  bool sawHeader = false;
  std::vector<std::pair<std::string, std::vector<int32_t>>> selSets;
  bool committed = false;

  SceneStage() = default;
  SceneStage(const SceneStage&) = delete;
  SceneStage& operator=(const SceneStage&) = delete;
  ~SceneStage() {
    if (!committed)
      for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        it->node->Detach();
        delete it->node;
      }
    for (ReferenceTarget* t : targets)
      if (t) t->Release();
    if (renderer) renderer->Release();
  }
};

// Makes the target of the class a chunk names (its class identity read);
// null with error set when the data is damaged or the class unknown.
ReferenceTarget* MakeTarget(ChunkReader& r, const std::string& path, std::string& error) {
  uint32_t sc = 0, a = 0, b = 0;
  if (GetValue(&r, sc) != IO_OK || GetValue(&r, a) != IO_OK || GetValue(&r, b) != IO_OK) {
    error = "\"" + path + "\" is not a readable scene file";
    return nullptr;
  }
  auto* made = static_cast<ReferenceTarget*>(CreateInstance(sc, Class_ID(a, b)));
  if (!made) {
    char id[64];
    std::snprintf(id, sizeof id, "0x%x (0x%08x, 0x%08x)", sc, a, b);
    error = "\"" + path + "\" holds an object of a class this host does not know: " + id;
    return nullptr;
  }
  // This reference belongs to the caller, which must store the target in the stage or release it.
  made->AddRef();
  return made;
}

bool ReadHeader(ChunkReader& r, const std::string& path, SceneStage& stage, std::string& error) {
  char magic[8];
  uint32_t version = 0, n = 0;
  if (r.Read(magic, 8, &n) != IO_OK || std::memcmp(magic, kMagic, 8) != 0 || GetValue(&r, version) != IO_OK) {
    error = "\"" + path + "\" is not a readable scene file";
    return false;
  }
  if (version != kVersion) {
    error = "\"" + path + "\" was written by another version of the host";
    return false;
  }
  stage.sawHeader = true;
  return true;
}

// First reading: the header, the settings, and every target made (not yet
// loaded: data may refer to any target).
bool MakeTargets(const std::string& path, SceneStage& stage, std::string& error) {
  ChunkReader r;
  if (!r.LoadFile(path, error)) return false;
  const std::string bad = "\"" + path + "\" is not a readable scene file";
  IOResult res;
  while ((res = r.OpenChunk()) == IO_OK) {
    switch (r.CurChunkID()) {
      case kHeader:
        if (!ReadHeader(r, path, stage, error)) return false;
        break;
      case kSettings:
        for (int32_t& v : stage.settings)
          if (GetValue(&r, v) != IO_OK) return error = bad, false;
        if (GetValue(&r, stage.unitScale) != IO_OK || GetString(&r, stage.pickFrames) != IO_OK)
          return error = bad, false;
        break;
      case kTargets: {
        IOResult t;
        while ((t = r.OpenChunk()) == IO_OK) {
          // The limit is tested before each target is made, so at most 16777216 are ever created.
          // A chunk of another id here makes the file unreadable, unlike at the top level, where
          // it is skipped.
          if (r.CurChunkID() != kTarget || stage.targets.size() >= kMaxTargets) return error = bad, false;
          ReferenceTarget* made = MakeTarget(r, path, error);
          if (!made) return false;
          stage.targets.push_back(made);
          r.CloseChunk();
        }
        if (t == IO_ERROR) return error = bad, false;
        break;
      }
      case kRenderer: {
        if (stage.renderer) return error = bad, false;
        ReferenceTarget* made = MakeTarget(r, path, error);
        if (!made) return false;
        stage.renderer = dynamic_cast<Renderer*>(made);
        // A class that exists but is not a renderer is refused. It is not in the stage yet, so its
        // reference has to be released here.
        if (!stage.renderer) {
          made->Release();
          return error = bad, false;
        }
        break;
      }
      default: break;
    }
    r.CloseChunk();
  }
  // OpenChunk also stops with something other than IO_OK at the ordinary end, so only IO_ERROR
  // counts as damage. A file without a header chunk is refused too.
  if (res == IO_ERROR || !stage.sawHeader) return error = bad, false;
  return true;
}

// The open chunk's data chunk (after the class identity) into t.
bool LoadTargetData(ChunkReader& r, ReferenceTarget* t) {
  // Steps over the three 32-bit values of the class identity, 12 bytes, which MakeTarget used in
  // the first reading.
  uint32_t skip[3];
  uint32_t n = 0;
  if (r.Read(skip, sizeof skip, &n) != IO_OK || r.OpenChunk() != IO_OK || r.CurChunkID() != kTargetData ||
      t->Load(&r) != IO_OK)
    return false;
  r.CloseChunk();
  return true;
}

bool LoadTargets(ChunkReader& r, SceneStage& stage) {
  size_t i = 0;
  while (r.OpenChunk() == IO_OK) {
    // Chunks and targets are paired by position: the third kTarget chunk loads into targets[2],
    // the instance made from that same chunk.
    if (i >= stage.targets.size() || !LoadTargetData(r, stage.targets[i])) return false;
    r.CloseChunk();
    ++i;
  }
  return true;
}

bool LoadNode(ChunkReader& r, SceneStage& stage) {
  std::string name;
  int32_t parent = -1;
  Object* obj = nullptr;
  Mtl* mtl = nullptr;
  uint32_t wire = 0, nkeys = 0;
  float vis = 1;
  uint8_t hidden = 0;
  Matrix3 offset;
  // The parent must already be read: with three nodes staged, indices 0 to 2 pass and 3 fails. A
  // key takes 52 bytes, a 4-byte time and a 48-byte matrix, so 3 keys need 156 bytes left.
  if (GetString(&r, name) != IO_OK || GetValue(&r, parent) != IO_OK || GetRef(&r, obj) != IO_OK ||
      GetRef(&r, mtl) != IO_OK || GetValue(&r, wire) != IO_OK || GetValue(&r, vis) != IO_OK ||
      GetValue(&r, hidden) != IO_OK || GetValue(&r, offset) != IO_OK || GetValue(&r, nkeys) != IO_OK ||
      parent >= int32_t(stage.nodes.size()) || uint64_t(nkeys) * 52 > r.BytesLeft())
    return false;
  auto* node = new INode(name.c_str());
  // The node enters the stage before its keys are read, so a failure further down still gets it
  // deleted by the destructor.
  stage.nodes.push_back({node, parent});
  for (uint32_t k = 0; k < nkeys; ++k) {
    TimeValue t = 0;
    Matrix3 tm;
    if (GetValue(&r, t) != IO_OK || GetValue(&r, tm) != IO_OK) return false;
    node->AddLocalTMKey(t, tm);
  }
  // Files of before the tracks end the node here.
  while (r.BytesLeft() > 0) {
    if (r.OpenChunk() != IO_OK) return false;
    const bool ok = r.CurChunkID() != kNodeTracks || LoadTracks(r, node);
    r.CloseChunk();
    if (!ok) return false;
  }
  if (parent >= 0) stage.nodes[size_t(parent)].node->AttachChild(node, false);
  node->SetObjectRef(obj);
  node->SetMtl(mtl);
  node->SetWireColor(wire);
  node->SetVisibility(vis);
  node->Hide(hidden != 0);
  node->SetObjectOffsetTM(offset);
  return true;
}

bool LoadSelSets(ChunkReader& r, SceneStage& stage) {
  while (r.OpenChunk() == IO_OK) {
    std::string name;
    std::vector<int32_t> members;
    if (GetString(&r, name) != IO_OK || GetArray(&r, members) != IO_OK) return false;
    stage.selSets.emplace_back(name, std::move(members));
    r.CloseChunk();
  }
  return true;
}

// Second reading: target data, the renderer's data, nodes and selection sets.
bool LoadContents(const std::string& path, SceneStage& stage, std::string& error) {
  ChunkReader r;
  if (!r.LoadFile(path, error)) return false;
  // Must be set before any data is read, since the references in targets and nodes are stored as
  // indices into this list.
  r.SetRefTargets(&stage.targets);
  bool ok = true;
  while (ok && r.OpenChunk() == IO_OK) {
    switch (r.CurChunkID()) {
      case kTargets: ok = LoadTargets(r, stage); break;
      case kRenderer: ok = LoadTargetData(r, stage.renderer); break;
      case kNodes:
        while (ok && r.OpenChunk() == IO_OK) {
          // Nodes follow the targets in a saved file, so the objects and materials they take up
          // here already have their data.
          ok = LoadNode(r, stage);
          r.CloseChunk();
        }
        break;
      case kSelSets: ok = LoadSelSets(r, stage); break;
      default: break;
    }
    r.CloseChunk();
  }
  if (!ok) error = "\"" + path + "\" is not a readable scene file";
  return ok;
}

// The file is good: replace the scene.
void Commit(SceneStage& stage, Interface* ip, const std::string& path) {
  ip->Reset();
  const int32_t* settings = stage.settings;
  ip->SetFrameRate(settings[1]);
  ip->SetAnimRange(Interval(settings[2], settings[3]));
  ip->SetRendTimeType(settings[4]);
  ip->SetRendStart(settings[5]);
  ip->SetRendEnd(settings[6]);
  ip->SetSystemUnits(settings[7], stage.unitScale);
  ip->SetRendPickFramesString(stage.pickFrames.c_str());
  ip->SetTime(settings[0], false);
  // Only top-level nodes are attached here; the others were attached to their parents in LoadNode.
  // The notifications wait for a second loop, so a listener sees the complete tree from the first
  // one on.
  for (const StagedNode& s : stage.nodes)
    if (s.parent < 0) ip->GetRootNode()->AttachChild(s.node, false);
  for (const StagedNode& s : stage.nodes) BroadcastNotification(NOTIFY_SCENE_ADDED_NODE, s.node);
  for (auto& [name, members] : stage.selSets) {
    std::vector<INode*> set;
    for (int32_t m : members)
      if (m >= 0 && size_t(m) < stage.nodes.size()) set.push_back(stage.nodes[size_t(m)].node);
    ip->AddNewNamedSelSet(set, name.c_str());
  }
  ip->SetProductionRenderer(stage.renderer);
  // From here the scene owns the nodes, and the stage's destructor must not delete them.
  stage.committed = true;
  ip->SetCurFilePath(path);
}

}  // namespace

bool SaveSceneFile(const std::string& path, Interface* ip, std::string& error) {
  if (!ip) {
    error = "no host interface";
    return false;
  }
  // Sent before the nodes are gathered, so changes plug-ins make in response are part of the save.
  BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
  std::vector<INode*> nodes;
  CollectNodes(ip->GetRootNode(), nodes);
  std::unordered_map<INode*, int> nodeIndex;
  for (size_t i = 0; i < nodes.size(); ++i) nodeIndex.emplace(nodes[i], int(i));
  std::unordered_map<ReferenceTarget*, int> ids;
  std::vector<ReferenceTarget*> targets;
  for (INode* n : nodes) {
    CollectTargets(n->GetObjectRef(), ids, targets);
    CollectTargets(n->GetMtl(), ids, targets);
  }

  ChunkWriter w(SAVE_KIND_SCENE);
  // The numbering has to be complete before the first target is saved, because a target's data may
  // refer to one written later.
  w.SetRefIDs(&ids);
  w.BeginChunk(kHeader);
  uint32_t n = 0;
  w.Write(kMagic, sizeof kMagic, &n);
  PutValue(&w, kVersion);
  w.EndChunk();
  SaveSettings(w, ip);
  w.BeginChunk(kTargets);
  for (ReferenceTarget* t : targets) SaveTarget(w, kTarget, t);
  w.EndChunk();
  if (Renderer* renderer = ip->GetProductionRenderer()) SaveTarget(w, kRenderer, renderer);
  SaveNodes(w, nodes, nodeIndex);
  SaveSelSets(w, ip, nodeIndex);
  if (!w.WriteToFile(path, error)) return false;
  // The current path changes only after a successful write.
  ip->SetCurFilePath(path);
  return true;
}

bool LoadSceneFile(const std::string& path, Interface* ip, std::string& error) {
  if (!ip) {
    error = "no host interface";
    return false;
  }
  // Plug-ins hear this before the file is looked at, so it is also sent for a load that then
  // fails.
  BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
  SceneStage stage;
  // On failure the stage goes out of scope uncommitted and frees what was made; the interface has
  // not been changed by then.
  if (!MakeTargets(path, stage, error) || !LoadContents(path, stage, error)) return false;
  Commit(stage, ip, path);
  return true;
}
