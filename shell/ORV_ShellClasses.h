#pragma once
// The classes the OrvTools shell hands the host: the engine library's class
// descriptors (the global illumination light, the vertex-colour modifier, the
// renderer) followed by the shell's own radiosity material and radiosity
// texture.

class ClassDesc;
class Mtl;

// Number of descriptors and descriptor i (null out of range).
int Orv_ShellClassCount();
ClassDesc* Orv_ShellClassDesc(int i);

ClassDesc* Orv_RadiosityMtlClassDesc();
ClassDesc* Orv_RadiosityTexClassDesc();

// The shell's material converter for the host (MaterialConversion.h): a
// plain standard material that emits, mirrors or lets light through becomes
// a radiosity material with its settings; null for every other material.
Mtl* Orv_ShellConvertMaterial(Mtl* mtl);
