#pragma once
// The global illumination light's icon: one octahedron mesh shared by every
// light, eight units from the centre to each corner, built on first use.

class Mesh;

// The shared icon mesh: six vertices, eight triangles, every edge visible,
// face i in smoothing group i, normals built.
const Mesh& Orv_GlobalIllumIconMesh();
