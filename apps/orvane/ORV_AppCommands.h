#pragma once
// The orvane commands. Each runs one command in full and returns true on
// success; on failure error holds the one-line reason and no output file of
// the command was created or changed.

#include <string>

#include "apps/orvane/ORV_AppOptions.h"

class Bitmap;
class INode;
class ORV_AppSession;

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
// renderer, written as .png, .exr or .hdr; one frame with --frame, frames
// with --frames (ORV_AppFrames.h).
bool Orv_AppRender(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                   const ORV_ImageOptions& image, std::string& error);

// orvane gui [SCENE]: the desktop application until the user quits it.
bool Orv_AppGui(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, std::string& error);

// The steps of render and bake after the scene, the settings and any stored
// solution are in the session, for callers that hold a session of their own.
// The camera of --camera (empty: the scene's first camera, null if none).
bool Orv_AppRenderCamera(ORV_AppSession& session, const std::string& name, INode*& camera, std::string& error);
// The production renderer with the image options, the scene stored to
// saveScene (when not empty) and the system's light in the scene.
bool Orv_AppPrepareRenderer(ORV_AppSession& session, const ORV_ImageOptions& image, const std::string& saveScene,
                            std::string& error);
// Renders through camera (null: a view framing the scene), calculating
// first when calculate is set; stores the solution in save (when not empty)
// and writes the image to output.
bool Orv_AppRenderImage(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate,
                        const std::string& save, const std::string& output, std::string& error);
// The same into bitmap (sized to the image), without writing a file.
bool Orv_AppRenderBitmap(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate,
                         Bitmap& bitmap, std::string& error);
// Adds the direct light at the vertices, applies the vertex colours and
// writes the scene to output. The solution keeps the added light afterwards.
bool Orv_AppBakeScene(ORV_AppSession& session, const std::string& output, float exposure, std::string& error);

// Output-file checks made before any long work. False with the reason.
bool Orv_AppCheckImagePath(const std::string& path, std::string& error);
bool Orv_AppCheckBakePath(const std::string& path, std::string& error);
