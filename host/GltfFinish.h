#pragma once
// Completes a glTF file as assimp's writer leaves it, so that other tools
// read it and the light is kept:
// - vertex colours: COLOR_0 becomes the light times the exposure, clamped to
//   [0, 1] as the format requires; the unclamped linear light goes to a float
//   VEC3 attribute of our own, _RADIANCE, beside it;
// - emission: an emissiveFactor above 1 is divided by its largest channel,
//   which becomes the emissiveStrength of KHR_materials_emissive_strength;
// - images that name a local PNG or JPEG file are embedded in a .glb, or
//   copied beside the target file of a .gltf and named by a relative uri;
//   a copy never takes the name of a different file already in the target
//   folder (it gets a numbered name instead);
// - extensionsUsed lists exactly the extensions the file uses.
//
// The file is rewritten in place (it is a staged file, not the user's).

#include <filesystem>
#include <string>

#include "host/GltfDocument.h"

// The extension name and the attribute name this writes.
inline constexpr const char* kEmissiveStrengthExtension = "KHR_materials_emissive_strength";
inline constexpr const char* kRadianceAttribute = "_RADIANCE";

struct GltfFinishOptions {
  float exposure = 1.0f;               // factor applied to COLOR_0 before clamping
  std::filesystem::path targetFolder;  // where the file will be placed
};

bool FinishGltfFile(const std::filesystem::path& staged, const GltfFinishOptions& options, std::string& error);

// The same on a document in memory; copies for a .gltf go to stagingFolder.
bool FinishGltfDocument(GltfDocument& doc, const std::filesystem::path& stagingFolder, const GltfFinishOptions& options,
                        std::string& error);
