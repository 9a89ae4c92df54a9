#pragma once
// Finer meshes for the calculation. The engine shoots light from patches, one
// per scene face, and a large face shoots from a single point: a wall made of
// two triangles lights what stands in front of it as if from its middle, and
// baked vertex colours have only its corners. Before a calculation the
// command line divides the faces of the scene's triangle meshes into four,
// round after round, until no face of an object is larger than the limit in
// world space (at most ORV_MAX_ROUNDS rounds). Every face of an object is divided in the
// same round, so neighbouring faces share their new corners and no cracks
// appear; material ids, smoothing groups, outer edge visibility and every
// map channel are carried over.

class Interface;
class Mesh;
class Point3;

inline constexpr int ORV_MAX_ROUNDS = 4;

// Rounds needed for the mesh's largest face to get down to maxArea, capped.
int Orv_AppTessellationRounds(const Mesh& mesh, float maxArea);
// Divides every face of mesh into four, rounds times.
void Orv_AppSubdivideMesh(Mesh& mesh, int rounds);
// Applies both to the triangle mesh of every geometry node (shared meshes
// once); returns the number of faces the scene has afterwards.
int Orv_AppTessellateScene(Interface* ip, float maxArea);
// The world-space bounds of the scene's triangle meshes at the host's
// current time; false for a scene without any.
bool Orv_AppSceneBounds(Interface* ip, Point3& lo, Point3& hi);
// False when the scene's triangle meshes have no face larger than
// ORV_APP_MIN_FACE_AREA (object space), the least area the engine gives a
// patch. A mesh whose indices are out of range counts as having area: the
// engine refuses it with its own reason.
inline constexpr float ORV_APP_MIN_FACE_AREA = 1e-10f;
bool Orv_AppSceneHasArea(Interface* ip);
// A limit from the scene's size: the square of a tenth of the diagonal of
// its geometry's bounding box; 0 for a scene without geometry. Measured on
// the Cornell box against a path-traced reference, patches of this size
// give the least error a one-core calculation of about two seconds reaches.
float Orv_AppDefaultPatchArea(Interface* ip);
