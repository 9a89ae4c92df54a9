#pragma once
// Saving and restoring the light of an environment: every patch's unshot
// energy and every vertex's exitance, in instance, patch (or surface and
// vertex) order. A restore is meaningful while the structure is unchanged
// since the save.
//
// The arrays hold one colour per patch and per vertex. patchCount and
// vertexCount give their lengths; a negative count stands for the
// environment's NumPatches or NumVertices at the time of the call. No entry
// past a count is read or written, so counters that disagree with the
// structure, or vertices added by meshing after a save, never run past the
// arrays: entities past the count keep their values.

#include <vector>

#include "foundation/ORV_Color3.h"

class ORV_Environment;

// Either array may be null to skip that half.
void Orv_SaveLightInfo(const ORV_Environment* env, ORV_Color3* patchLight, ORV_Color3* vertexLight, int patchCount = -1,
                       int vertexCount = -1);
void Orv_RestoreLightInfo(ORV_Environment* env, const ORV_Color3* patchLight, const ORV_Color3* vertexLight,
                          int patchCount = -1, int vertexCount = -1);

// The same for every element's light above its corners (instances, patches,
// elements in order): a shot undone must take that back as well.
// Save fills excess, replacing what it held (reserve it to allocate nothing).
void Orv_SaveElementExcess(const ORV_Environment* env, std::vector<ORV_Color3>& excess);
void Orv_RestoreElementExcess(ORV_Environment* env, const std::vector<ORV_Color3>& excess);
