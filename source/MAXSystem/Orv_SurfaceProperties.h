#pragma once
// Radiometric surface properties read from host materials: the walk that
// finds a surface definition (the plug-in shell's radiosity material or
// texture) for a material and a face's material id, the property queries that
// ask the definition or fall back to the host material's ordinary
// parameters, and the loading of an environment surface's material data.
//
// A face's material is the node's material resolved by the face's material
// id; colours come back as ORV_Color3.

#include <cstdint>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"
#include "host/Color.h"
#include "host/Interval.h"

class INode;
class Mtl;
class MtlBase;
class ORV_ObjShadeContext;
class ORV_ObjectRef;
class ORV_Surface;
class ORV_SurfaceDefinition;
class ORV_System;

// The surface definition of material mtl for material id mtlID, or null: mtl
// itself when it is the radiosity material; for a material with
// sub-materials, that of sub-material (mtlID modulo their count); otherwise
// the first radiosity texture among its sub-maps, searched depth first.
ORV_SurfaceDefinition* Orv_GetSurfaceDefFromMAX(MtlBase* mtl, int mtlID);

// The material a face with material id mtlID shows: mtl resolved through
// sub-materials (unsigned modulo their count) until one has none. Null when a
// slot is empty or mtl is null.
Mtl* Orv_ResolveSubMaterial(Mtl* mtl, uint32_t mtlID);

// a.rgb + (1 - a.alpha) d: a map colour composited over a base colour.
Color Orv_AlphaComp(const AColor& a, const Color& d);

// Queries on face f of ref (the face's material id picks the definition).
// Without a definition: diffuse true, reflective and refractive false,
// diffuse strength 1.0.
bool Orv_IsSurfaceDiffuse(ORV_ObjectRef* ref, int f, TimeValue t);
bool Orv_IsSurfaceReflective(ORV_ObjectRef* ref, int f, TimeValue t);
bool Orv_IsSurfaceRefractive(ORV_ObjectRef* ref, int f, TimeValue t);
float Orv_GetSurfaceDiffuseStrength(ORV_ObjectRef* ref, int f, TimeValue t);
// True when mtl (null: ref's node material) or any sub-material, recursively,
// has a definition (taken with material id 0) that answers true.
bool Orv_IsSurfaceReflective(ORV_ObjectRef* ref, TimeValue t, Mtl* mtl);
bool Orv_IsSurfaceRefractive(ORV_ObjectRef* ref, TimeValue t, Mtl* mtl);
// The definition's index of refraction; without one, that of the standard
// material the face shows at the system's solution time (system null: the
// shared system), otherwise 1.0.
float Orv_GetSurfaceIOR(ORV_ObjectRef* ref, int f, ORV_System* system = nullptr);

// Queries at the sample of a shading context. Without a definition: black,
// except the diffuse reflectance, which is the host diffuse (the material's
// diffuse map composited over its diffuse colour, or the node's wire colour
// without a material); the bumped normal is then left untouched (false).
ORV_Color3 Orv_GetSurfaceSpecReflectance(ORV_ObjShadeContext& sc);
ORV_Color3 Orv_GetSurfaceSpecTransmission(ORV_ObjShadeContext& sc);
ORV_Color3 Orv_GetSurfaceDiffuse(ORV_ObjShadeContext& sc);
ORV_Color3 Orv_GetSurfaceEmission(ORV_ObjShadeContext& sc);
bool Orv_GetSurfaceBumpedNormal(ORV_ObjShadeContext& sc, ORV_Vector3& normal);

// Loads surface's material data from node's material for the surface's
// material id: the definition fills it, or Orv_UpdateSurfaceFromMAXMtl.
void Orv_UpdateSurface(ORV_Surface* surface, INode* node, TimeValue t);
// Resets the surface's material data to that of a plain host material and
// takes the diffuse colour (wire colour without a material) and, for a
// standard material, its index of refraction and opacity.
void Orv_UpdateSurfaceFromMAXMtl(ORV_Surface* surface, INode* node, Mtl* mtl, TimeValue t);
