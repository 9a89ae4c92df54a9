#pragma once
// Delta form factors of the hemicube's pixels. A unit hemicube over a
// differential shooting area has a top face of fullRes x fullRes pixels and
// four side faces of fullRes x halfRes pixels above the tangent plane. A
// pixel's delta form factor is its share of the cosine-weighted hemisphere:
// all of them together sum to 1. By symmetry one quadrant of the top face and
// one half of a side face hold every distinct value; the other quadrants read
// them through Orv_FoldHemicubeIndex.

// Fills both tables (halfRes x halfRes floats each, entry (i, j) at index
// i * halfRes + j; index 0 is the pixel at the outer corner, index halfRes - 1
// in either direction the pixel next to the face's centre line). The side
// table's rows run from the edge shared with the top face (row 0) down to the
// tangent plane. Nothing is written when halfRes is below 1.
void Orv_FillDeltaFormFactors(float* top, float* side, int halfRes);

// The quadrant index of pixel row or column i of a face with halfRes pixels
// on each side of its centre line.
inline int Orv_FoldHemicubeIndex(int i, int halfRes) { return i < halfRes ? i : halfRes - (i % halfRes) - 1; }
