#pragma once
// The renderer's enumerators over the material tree and the scene's
// references: collect the bitmap maps of a set of materials, check their
// files against the host's map paths, load them, set materials and maps up
// for a time, and send render-begin and render-end to every target the
// scene's nodes reference. Each walk keeps its own record of the targets it
// has seen, so no flags need clearing between walks.

#include <string>
#include <vector>

#include "host/Interval.h"

class BitmapTex;
class INode;
class Mtl;
class ReferenceTarget;

// The bitmap maps of the materials, each once, in walk order.
class ORV_RenderGetMaps {
 public:
  void Collect(Mtl* mtl);
  std::vector<BitmapTex*> m_Maps;
};

// The names of maps whose file is not found as given nor in the host's map
// directories (maps that hold an image already and maps without a name are
// not missing).
class ORV_RenderCheckFileNames {
 public:
  explicit ORV_RenderCheckFileNames(const std::vector<BitmapTex*>& maps);
  std::vector<std::string> m_Missing;
};

// Loads every map that holds no image yet; the count of maps that failed.
struct ORV_RenderMapLoadEnum {
  static int Load(const std::vector<BitmapTex*>& maps);
};

// Lets every material of the tree and every map below it prepare for t.
struct ORV_RenderMapSetupEnum {
  static void Setup(Mtl* mtl, TimeValue t);
};

// Every target referenced from the nodes below root (root included): their
// objects and materials and what those hold, each once.
std::vector<ReferenceTarget*> Orv_RenderSceneTargets(INode* root);

// Render-begin and render-end to every referenced target of the scene.
struct ORV_RenderBeginEnum {
  static void Send(INode* root, TimeValue t);
};
struct ORV_RenderEndEnum {
  static void Send(INode* root, TimeValue t);
};
