#pragma once
// Writing the host scene to a file through assimp (.glb, .gltf, .obj, .ply,
// .dae, .fbx, .3ds): every renderable geometry node that is not hidden, evaluated at a
// time (modifiers applied, so vertex colours that a modifier supplies go
// along), with its vertices in world space turned to the file's Y-up (and to
// metres for glTF), its smoothing-group normals, texture coordinates (map
// channel 1), vertex colours (map channel 0) and one mesh per material id
// with that sub-material's colours, emission and diffuse map (PNG or JPEG
// files only: the kinds other tools read). PLY holds one merged mesh in
// binary little-endian form, its vertex colours as uchar red, green and blue
// (round(exposure * linear * 255), clamped, as for wire colours). glTF is
// completed after assimp writes it (GltfFinish.h): vertex colours in [0, 1]
// with the light kept in _RADIANCE, strong emitters through
// KHR_materials_emissive_strength, textures embedded (.glb) or copied beside
// the file (.gltf).
//
// The files appear only when complete: they are written into a temporary
// directory beside the file the target path finally names (links resolved)
// and then moved into place, each onto the file its own name finally names
// there. Nothing but a missing or regular file is replaced, nor any file of
// keep (the files the scene was read from); a refusal leaves every file as
// it was.

#include <string>
#include <vector>

#include "host/Interval.h"

class Interface;

struct SceneExportOptions {
  // Vertex colours in formats limited to [0, 1] (glTF COLOR_0, PLY bytes)
  // are this factor times the linear light, clamped. glTF keeps the light
  // itself beside them in the float attribute _RADIANCE.
  float exposure = 1.0f;
  // Files the export must never replace (the files the command read); the
  // export fails before placing anything when one of its files is among them.
  std::vector<std::string> keep;
};

struct SceneExportResult {
  int nodes = 0;
  int meshes = 0;
  int faces = 0;
};

bool IsSceneExportSupported(const std::string& path);

// The files ExportScene writes for path: the file the path finally names and
// its companions beside it (a .gltf file's buffer, an .obj file's material
// library), so that a caller can check them before any long work.
std::vector<std::string> SceneExportFiles(const std::string& path);

bool ExportScene(const std::string& path, Interface* ip, TimeValue t, SceneExportResult& result, std::string& error,
                 const SceneExportOptions& options = {});
