#pragma once
// The library's one system as the modules see it: a pointer they hand on to
// the workers they make, never look into. Defined by the system
// (system/ORV_System.cpp), so the modules name no class of the layers above.

class ORV_System;

// The address of the library's one system (orv_SharedSystem).
ORV_System* Orv_GetSharedSystem();
