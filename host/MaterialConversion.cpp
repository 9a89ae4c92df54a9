/*
 * Swaps materials on a set of nodes through one installed callback. ConvertNodeMaterials() first
 * collects the distinct materials, then asks the converter about each, and only then rewrites
 * sub-material slots and nodes, so the converter sees the material tree before any slot changes.
 */
#include "host/MaterialConversion.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "host/INode.h"
#include "host/Mtl.h"

namespace {

std::atomic<MaterialConverter> theConverter{nullptr};

// Every material reachable from mtl, each once, parents before sub-materials.
void Collect(Mtl* mtl, std::vector<Mtl*>& out, int depth = 0) {
  // A material is listed before its children are visited, so shared materials appear once and a
  // cycle ends. The depth limit bounds the recursion.
  if (!mtl || depth > 64 || std::find(out.begin(), out.end(), mtl) != out.end()) return;
  out.push_back(mtl);
  for (int i = 0; i < mtl->NumSubMtls(); ++i) Collect(mtl->GetSubMtl(i), out, depth + 1);
}

}  // namespace

MaterialConverter SetMaterialConverter(MaterialConverter converter) { return theConverter.exchange(converter); }

MaterialConverter GetMaterialConverter() { return theConverter.load(); }

int ConvertNodeMaterials(const std::vector<INode*>& nodes) {
  MaterialConverter convert = GetMaterialConverter();
  if (!convert) return 0;
  std::vector<Mtl*> materials;
  for (INode* node : nodes)
    if (node) Collect(node->GetMtl(), materials);
  std::map<Mtl*, Mtl*> copies;
  // Null or the same material means keep, so copies holds real replacements only.
  for (Mtl* mtl : materials)
    if (Mtl* to = convert(mtl); to && to != mtl) copies[mtl] = to;
  if (copies.empty()) return 0;
  // The originals stay alive while their holders move to the new materials.
  for (auto& [from, to] : copies) from->AddRef();
  for (Mtl* mtl : materials)
    for (int i = 0; i < mtl->NumSubMtls(); ++i)
      if (auto it = copies.find(mtl->GetSubMtl(i)); it != copies.end()) mtl->SetSubMtl(i, it->second);
  // A null node or one without a material finds no entry and is left alone.
  for (INode* node : nodes)
    if (auto it = node ? copies.find(node->GetMtl()) : copies.end(); it != copies.end()) node->SetMtl(it->second);
  for (auto& [from, to] : copies) {
    from->Release();
    to->MaybeAutoDelete();
  }
  return int(copies.size());
}
