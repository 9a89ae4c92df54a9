#include "host/SceneFile.h"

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

namespace {

constexpr uint16_t kHeader = 0x0001, kSettings = 0x0010, kTargets = 0x0020, kTarget = 0x0021, kTargetData = 0x0022,
                   kNodes = 0x0030, kNode = 0x0031, kSelSets = 0x0040, kSelSet = 0x0041;
const char kMagic[8] = {'O', 'R', 'V', 'S', 'C', 'E', 'N', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxTargets = 1u << 24;

void CollectNodes(INode* n, std::vector<INode*>& out) {
  for (int i = 0; i < n->NumberOfChildren(); ++i) {
    out.push_back(n->GetChildNode(i));
    CollectNodes(n->GetChildNode(i), out);
  }
}

// Every target reachable from the nodes, each once, in the order first met.
void CollectTargets(ReferenceTarget* t, std::unordered_map<ReferenceTarget*, int>& ids,
                    std::vector<ReferenceTarget*>& order) {
  if (!t || ids.count(t) || t->SuperClassID() == 0) return;
  ids.emplace(t, int(order.size()));
  order.push_back(t);
  for (int i = 0; i < t->NumRefs(); ++i) CollectTargets(t->GetReference(i), ids, order);
}

struct StagedNode {
  INode* node;
  int parent;
};

}  // namespace

bool SaveSceneFile(const std::string& path, Interface* ip, std::string& error) {
  if (!ip) {
    error = "no host interface";
    return false;
  }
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
  w.SetRefIDs(&ids);
  w.BeginChunk(kHeader);
  uint32_t n = 0;
  w.Write(kMagic, sizeof kMagic, &n);
  PutValue(&w, kVersion);
  w.EndChunk();

  w.BeginChunk(kSettings);
  int32_t settings[] = {ip->GetTime(),        ip->GetFrameRate(),       ip->GetAnimRange().Start(),
                        ip->GetAnimRange().End(), ip->GetRendTimeType(), ip->GetRendStart(),
                        ip->GetRendEnd(),     ip->GetSystemUnitType()};
  for (int32_t v : settings) PutValue(&w, v);
  PutValue(&w, ip->GetSystemUnitScale());
  PutString(&w, ip->GetRendPickFramesString());
  w.EndChunk();

  w.BeginChunk(kTargets);
  for (ReferenceTarget* t : targets) {
    w.BeginChunk(kTarget);
    PutValue(&w, uint32_t(t->SuperClassID()));
    PutValue(&w, t->ClassID().PartA());
    PutValue(&w, t->ClassID().PartB());
    w.BeginChunk(kTargetData);
    t->Save(&w);
    w.EndChunk();
    w.EndChunk();
  }
  w.EndChunk();

  w.BeginChunk(kNodes);
  for (INode* node : nodes) {
    w.BeginChunk(kNode);
    PutString(&w, node->GetName());
    INode* parent = node->GetParentNode();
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
    w.EndChunk();
  }
  w.EndChunk();

  w.BeginChunk(kSelSets);
  for (int i = 0; i < ip->GetNumNamedSelSets(); ++i) {
    w.BeginChunk(kSelSet);
    PutString(&w, ip->GetNamedSelSetName(i));
    std::vector<int32_t> members;
    for (int j = 0; j < ip->GetNamedSelSetItemCount(i); ++j) members.push_back(nodeIndex[ip->GetNamedSelSetItem(i, j)]);
    PutArray(&w, members);
    w.EndChunk();
  }
  w.EndChunk();
  if (!w.WriteToFile(path, error)) return false;
  ip->SetCurFilePath(path);
  return true;
}

bool LoadSceneFile(const std::string& path, Interface* ip, std::string& error) {
  if (!ip) {
    error = "no host interface";
    return false;
  }
  ChunkReader r;
  if (!r.LoadFile(path, error)) return false;
  const std::string bad = "\"" + path + "\" is not a readable scene file";

  // Everything made here is held until the end and let go on failure.
  std::vector<ReferenceTarget*> targets;
  std::vector<StagedNode> nodes;
  struct Holder {
    std::vector<ReferenceTarget*>& targets;
    std::vector<StagedNode>& nodes;
    bool committed = false;
    ~Holder() {
      if (!committed)
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
          it->node->Detach();
          delete it->node;
        }
      for (ReferenceTarget* t : targets)
        if (t) t->Release();
    }
  } holder{targets, nodes};
  r.SetRefTargets(&targets);

  int32_t settings[8] = {};
  float unitScale = 1.0f;
  std::string pickFrames;
  bool sawHeader = false;
  std::vector<std::pair<std::string, std::vector<int32_t>>> selSets;
  IOResult res;
  while ((res = r.OpenChunk()) == IO_OK) {
    switch (r.CurChunkID()) {
      case kHeader: {
        char magic[8];
        uint32_t version = 0, n = 0;
        if (r.Read(magic, 8, &n) != IO_OK || std::memcmp(magic, kMagic, 8) != 0 || GetValue(&r, version) != IO_OK) {
          error = bad;
          return false;
        }
        if (version != kVersion) {
          error = "\"" + path + "\" was written by another version of the host";
          return false;
        }
        sawHeader = true;
        break;
      }
      case kSettings:
        for (int32_t& v : settings)
          if (GetValue(&r, v) != IO_OK) return error = bad, false;
        if (GetValue(&r, unitScale) != IO_OK || GetString(&r, pickFrames) != IO_OK) return error = bad, false;
        break;
      case kTargets: {
        // Make every target first, then load each: data may refer to any.
        ChunkReader* rr = &r;
        IOResult t;
        while ((t = rr->OpenChunk()) == IO_OK) {
          uint32_t sc = 0, a = 0, b = 0;
          if (rr->CurChunkID() != kTarget || GetValue(rr, sc) != IO_OK || GetValue(rr, a) != IO_OK ||
              GetValue(rr, b) != IO_OK || targets.size() >= kMaxTargets)
            return error = bad, false;
          auto* made = static_cast<ReferenceTarget*>(CreateInstance(sc, Class_ID(a, b)));
          if (!made) {
            char id[64];
            std::snprintf(id, sizeof id, "0x%x (0x%08x, 0x%08x)", sc, a, b);
            error = "\"" + path + "\" holds an object of a class this host does not know: " + id;
            return false;
          }
          made->AddRef();
          targets.push_back(made);
          rr->CloseChunk();
        }
        if (t == IO_ERROR) return error = bad, false;
        break;
      }
      default:
        break;
    }
    r.CloseChunk();
  }
  if (res == IO_ERROR || !sawHeader) return error = bad, false;

  // Second reading: target data, nodes and selection sets.
  ChunkReader r2;
  if (!r2.LoadFile(path, error)) return false;
  r2.SetRefTargets(&targets);
  while ((res = r2.OpenChunk()) == IO_OK) {
    if (r2.CurChunkID() == kTargets) {
      size_t i = 0;
      while (r2.OpenChunk() == IO_OK) {
        uint32_t skip[3];
        uint32_t n = 0;
        if (i >= targets.size() || r2.Read(skip, sizeof skip, &n) != IO_OK || r2.OpenChunk() != IO_OK ||
            r2.CurChunkID() != kTargetData || targets[i]->Load(&r2) != IO_OK) {
          error = bad;
          return false;
        }
        r2.CloseChunk();
        r2.CloseChunk();
        ++i;
      }
    } else if (r2.CurChunkID() == kNodes) {
      while (r2.OpenChunk() == IO_OK) {
        std::string name;
        int32_t parent = -1;
        Object* obj = nullptr;
        Mtl* mtl = nullptr;
        uint32_t wire = 0, nkeys = 0;
        float vis = 1;
        uint8_t hidden = 0;
        Matrix3 offset;
        if (GetString(&r2, name) != IO_OK || GetValue(&r2, parent) != IO_OK || GetRef(&r2, obj) != IO_OK ||
            GetRef(&r2, mtl) != IO_OK || GetValue(&r2, wire) != IO_OK || GetValue(&r2, vis) != IO_OK ||
            GetValue(&r2, hidden) != IO_OK || GetValue(&r2, offset) != IO_OK || GetValue(&r2, nkeys) != IO_OK ||
            parent >= int32_t(nodes.size()) || uint64_t(nkeys) * 52 > r2.BytesLeft())
          return error = bad, false;
        auto* node = new INode(name.c_str());
        nodes.push_back({node, parent});
        for (uint32_t k = 0; k < nkeys; ++k) {
          TimeValue t = 0;
          Matrix3 tm;
          if (GetValue(&r2, t) != IO_OK || GetValue(&r2, tm) != IO_OK) return error = bad, false;
          node->AddLocalTMKey(t, tm);
        }
        if (parent >= 0) nodes[size_t(parent)].node->AttachChild(node, false);
        node->SetObjectRef(obj);
        node->SetMtl(mtl);
        node->SetWireColor(wire);
        node->SetVisibility(vis);
        node->Hide(hidden != 0);
        node->SetObjectOffsetTM(offset);
        r2.CloseChunk();
      }
    } else if (r2.CurChunkID() == kSelSets) {
      while (r2.OpenChunk() == IO_OK) {
        std::string name;
        std::vector<int32_t> members;
        if (GetString(&r2, name) != IO_OK || GetArray(&r2, members) != IO_OK) return error = bad, false;
        selSets.emplace_back(name, std::move(members));
        r2.CloseChunk();
      }
    }
    r2.CloseChunk();
  }

  // The file is good: replace the scene.
  ip->Reset();
  ip->SetFrameRate(settings[1]);
  ip->SetAnimRange(Interval(settings[2], settings[3]));
  ip->SetRendTimeType(settings[4]);
  ip->SetRendStart(settings[5]);
  ip->SetRendEnd(settings[6]);
  ip->SetSystemUnits(settings[7], unitScale);
  ip->SetRendPickFramesString(pickFrames.c_str());
  ip->SetTime(settings[0], false);
  for (const StagedNode& s : nodes)
    if (s.parent < 0) ip->GetRootNode()->AttachChild(s.node, false);
  for (const StagedNode& s : nodes) BroadcastNotification(NOTIFY_SCENE_ADDED_NODE, s.node);
  for (auto& [name, members] : selSets) {
    std::vector<INode*> set;
    for (int32_t m : members)
      if (m >= 0 && size_t(m) < nodes.size()) set.push_back(nodes[size_t(m)].node);
    ip->AddNewNamedSelSet(set, name.c_str());
  }
  holder.committed = true;
  ip->SetCurFilePath(path);
  return true;
}
