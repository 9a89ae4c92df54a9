#pragma once
// The standard-light pass: turns the scene's ordinary lights (the light
// descriptors of the render in progress) into initial energy of the
// environment. For every element corner the host's descriptor says how much
// light arrives; the reflected part, weighted by the cosine at the sample's
// normal, goes to the patch's unshot energy and, where the surface keeps
// direct light at its vertices, to the corner's exitance. Where the maximum
// gradient criterion applies, elements across steep changes of one light's
// direct light are subdivided and that light is evaluated again on the finer
// mesh.
//
// Contract: does nothing without a shading context that lists lights, when
// the system has no standard lights switched on (HostFlag) or when the
// system's distribution leaves out direct energy. Takes the environment lock only
// around the restore-and-subdivide step. A cancel in the progress dialog
// ends the pass; energy already added stays.

class ORV_System;
class ShadeContext;

// Bit of ORV_Surface::m_Flags: direct light from standard lights is also
// stored at the surface's vertices.
inline constexpr unsigned ORV_SURFACE_STOREDIRECT = 0x1000;

// The pass over the lights renderSC lists (the render shading context the
// host interface recorded, or its own list of the scene's lights).
void Orv_AddStandardLights(ORV_System* system, ShadeContext* renderSC);

// The same lights' direct light added to the vertices' exitance only, for
// output that shows all the light at the vertices (baked vertex colours):
// no energy for the calculation, no caustics, no refinement. The
// calculation keeps direct light out of the vertices (the renderer lights
// directly), so this runs on a finished solution.
void Orv_AddStandardLightsAtVertices(ORV_System* system, ShadeContext* renderSC);
