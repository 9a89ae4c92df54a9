#pragma once
// The render meshes of a scene at one time: every geometry node below a root
// (the root included unless it is the scene's root node) that is not hidden, has visibility 0 or more and
// is renderable, with the mesh it hands a renderer and its object transform.
// Nodes without a mesh, with no faces or with vertex indices out of range are
// left out. Nodes come children first, in child order.

#include <functional>

#include "host/Interval.h"

class INode;
class Matrix3;
class Mesh;

using RenderMeshVisitor = std::function<void(INode* node, const Mesh& mesh, const Matrix3& objectToWorld)>;

void ForEachRenderMesh(INode* root, TimeValue t, const RenderMeshVisitor& visit);
