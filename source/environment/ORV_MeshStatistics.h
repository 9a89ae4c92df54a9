#pragma once
// Mesh statistics over every element or edge of an environment, for the
// system log and for tuning the meshing criteria.

class ORV_Environment;

// Largest element area (0 without instances).
float Orv_GetMaxSurfaceArea(const ORV_Environment* env);
// Smallest element area (1e10 without instances).
float Orv_GetMinSurfaceArea(const ORV_Environment* env);
// Largest element gradient (0 without instances).
float Orv_GetMaxGradient(const ORV_Environment* env);
// Smallest and largest element-table count over all edges of all surfaces,
// split edges included; minCount starts at 999999 and maxCount at 0.
void GetMaxElementsPerEdge(const ORV_Environment* env, int& minCount, int& maxCount);
