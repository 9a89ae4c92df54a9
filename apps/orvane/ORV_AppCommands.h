#pragma once
// The orvane commands. Each runs one command in full and returns true on
// success; on failure error holds the one-line reason and no output file of
// the command was created or changed.

#include <string>

#include "apps/orvane/ORV_AppOptions.h"

// orvane solve [SCENE] [--save FILE]: the calculation alone; the system log
// goes to standard output.
bool Orv_AppSolve(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                  std::string& error);

// orvane bake [SCENE] -o FILE: the solution as vertex colours on the meshes,
// written as .glb or .gltf.
bool Orv_AppBake(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                 std::string& error);

// orvane log [SCENE] --load FILE [--output FILE]: the system log of a stored
// solution, on standard output or into the file.
bool Orv_AppLog(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, std::string& error);

// orvane presets: the names of the presets file's presets, one a line.
bool Orv_AppPresets(const ORV_AppCommonOptions& common, std::string& error);

// orvane render [SCENE] -o IMAGE: the calculation and the image through the
// renderer, written as .png, .exr or .hdr.
bool Orv_AppRender(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                   const ORV_ImageOptions& image, std::string& error);

// Output-file checks made before any long work. False with the reason.
bool Orv_AppCheckImagePath(const std::string& path, std::string& error);
bool Orv_AppCheckBakePath(const std::string& path, std::string& error);
