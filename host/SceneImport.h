#pragma once
// Loading scene files (.obj/.mtl, .gltf/.glb, .3ds, .fbx, .dae, .ply) into
// the host scene through assimp. Meshes arrive triangulated as triangle
// objects whose vertices are welded by position; faces carry material ids
// (one per material of the node, with a multi-material when a node has
// several) and smoothing groups derived from the file's normals (faces that
// share normals across an edge share a group; a hard edge separates groups).
// Materials become standard materials: diffuse colour and texture, specular,
// shininess, opacity, index of refraction; emission, mirror reflectivity and
// transparency are carried in the material's self-illumination colour,
// reflectivity and opacity; an installed material converter
// (MaterialConversion.h) may then replace them before the nodes enter the
// scene. Point, spot and directional lights and cameras arrive with their
// nodes. The node channels of the file's first animation become keyframe
// tracks, linear (rotations by spherical interpolation) except for a glTF
// sampler's STEP, held from key to key; cameras and lights follow their
// nodes, and the animation range grows to hold the keys. Names are made
// unique; Y-up files are turned to the host's Z-up; the file's unit becomes the system unit of an empty scene
// and is converted into the system unit otherwise.
//
// Import never throws and never leaves a partial scene behind: on failure the
// scene is as it was and the error says why.

#include <string>
#include <vector>

class Interface;
class INode;

struct SceneImportResult {
  INode* firstNode = nullptr;  // the first node made
  int nodes = 0;
  int meshes = 0;
  int faces = 0;
  int materials = 0;
  int lights = 0;
  int cameras = 0;
  int animated = 0;  // nodes with keyframe tracks
  INode* firstCamera = nullptr;
  // Every file the scene was read from: the scene file, the files it refers
  // to (buffers, material libraries) and the texture maps found on disk.
  std::vector<std::string> files;
};

// True when the extension (with or without the dot, any case) names a
// format the importer reads.
bool IsSceneFileSupported(const std::string& path);

bool ImportScene(const std::string& path, Interface* ip, SceneImportResult& result, std::string& error);
