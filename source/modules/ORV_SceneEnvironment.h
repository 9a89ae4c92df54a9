#pragma once
// How the system and its solvers build and refresh the environment from the
// scene: declared here, defined by the host bridge over its scene parser
// (ORV_EnvironmentParser, with the host interface's object references of the
// current frame), so that neither includes the bridge.

#include <cstdint>

class ORV_System;

// Rebuilds system's environment from the scene at time. False, with the
// environment left empty, when an object cannot be built or the user cancels.
bool Orv_ParseEnvironment(ORV_System* system, int32_t time);
// Reloads the material data and reflectances of the instances whose object is
// in the frame at time, geometry untouched. Always true.
bool Orv_UpdateEnvironment(ORV_System* system, int32_t time);
