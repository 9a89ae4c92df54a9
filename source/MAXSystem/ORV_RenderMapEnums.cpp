/*
 * Gathers the bitmaps, materials and scene objects a render depends on, and checks, loads, updates
 * or notifies them. Collect builds the bitmap list that the file check and the loader take as
 * input. Begin and end notifications walk the scene through the same function.
 */
#include "MAXSystem/ORV_RenderMapEnums.h"

#include <algorithm>
#include <unordered_set>

#include "MAXSystem/Orv_RenderHelpers.h"
#include "host/BitmapTex.h"
#include "host/INode.h"
#include "host/Mtl.h"
#include "host/Object.h"
#include "host/Texmap.h"

void ORV_RenderGetMaps::Collect(Mtl* mtl) {
  Orv_RenderEnumMaps(mtl, [this](Texmap* map) {
    if (map->ClassID() != BitmapTex::GetClassID()) return true;
    auto* bitmap = static_cast<BitmapTex*>(map);
    // Keeps the order of first discovery and lists a bitmap shared by several materials once, also
    // across repeated calls.
    if (std::find(m_Maps.begin(), m_Maps.end(), bitmap) == m_Maps.end()) m_Maps.push_back(bitmap);
    return true;
  });
}

ORV_RenderCheckFileNames::ORV_RenderCheckFileNames(const std::vector<BitmapTex*>& maps) {
  for (BitmapTex* map : maps) {
    // Loaded bitmaps need no file, and one without a name has none to look for.
    if (map->IsLoaded() || map->GetMapName().empty()) continue;
    if (map->FindMapFile().empty()) m_Missing.push_back(map->GetMapName());
  }
}

int ORV_RenderMapLoadEnum::Load(const std::vector<BitmapTex*>& maps) {
  int failed = 0;
  for (BitmapTex* map : maps)
    if (!map->IsLoaded() && !map->GetMapName().empty() && !map->LoadMap()) ++failed;
  return failed;
}

void ORV_RenderMapSetupEnum::Setup(Mtl* mtl, TimeValue t) {
  // Shared by both walks below, so an item reached by several paths is updated once.
  std::unordered_set<MtlBase*> seen;
  auto update = [&](MtlBase* m) {
    if (!seen.insert(m).second) return;
    Interval valid = FOREVER();
    m->Update(t, valid);
  };
  Orv_RenderEnumMtlTree(mtl, [&](Mtl* m) {
    update(m);
    return true;
  });
  Orv_RenderEnumMaps(mtl, [&](Texmap* map) {
    update(map);
    return true;
  });
}

std::vector<ReferenceTarget*> Orv_RenderSceneTargets(INode* root) {
  std::vector<ReferenceTarget*> targets;
  if (!root) return targets;
  std::unordered_set<ReferenceTarget*> seen;
  auto add = [&](ReferenceTarget* t) {
    // One set covers objects, materials and what they hold, so no target is listed, and later
    // notified, twice.
    if (!t || !seen.insert(t).second) return;
    targets.push_back(t);
    Orv_RenderEnumRefs(t, [&](ReferenceTarget* held) {
      if (seen.insert(held).second) targets.push_back(held);
      return true;
    });
  };
  std::vector<INode*> stack{root};
  while (!stack.empty()) {
    INode* node = stack.back();
    stack.pop_back();
    add(node->GetObjectRef());
    add(node->GetMtl());
    // Pushed in reverse so that the stack hands the children back in their own order, parents
    // before children.
    for (int i = node->NumberOfChildren() - 1; i >= 0; --i)
      if (INode* child = node->GetChildNode(i)) stack.push_back(child);
  }
  return targets;
}

void ORV_RenderBeginEnum::Send(INode* root, TimeValue t) {
  for (ReferenceTarget* target : Orv_RenderSceneTargets(root)) target->RenderBegin(t, 0);
}

// The list is built anew here, so targets added or removed since Send of ORV_RenderBeginEnum
// change who is notified.
void ORV_RenderEndEnum::Send(INode* root, TimeValue t) {
  for (ReferenceTarget* target : Orv_RenderSceneTargets(root)) target->RenderEnd(t);
}
