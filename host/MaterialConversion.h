#pragma once
// A hook through which a plug-in turns the materials that scene import and
// the built-in Cornell box make into materials of its own (the radiosity
// shell turns emitting, mirror-like and transparent standard materials into
// its radiosity material). Without a converter nothing changes.
//
// The converter is asked once for every distinct material on the nodes
// (sub-materials included) and returns a new material to take its place, or
// null to keep it. The host puts the new material wherever the old one was
// held on those nodes and in their multi-materials.

#include <vector>

class INode;
class Mtl;

typedef Mtl* (*MaterialConverter)(Mtl* mtl);

// Installs converter (null removes it); returns the one it replaces.
MaterialConverter SetMaterialConverter(MaterialConverter converter);
MaterialConverter GetMaterialConverter();

// Applies the installed converter to the materials of nodes (not their
// children); returns the number of materials replaced.
int ConvertNodeMaterials(const std::vector<INode*>& nodes);
