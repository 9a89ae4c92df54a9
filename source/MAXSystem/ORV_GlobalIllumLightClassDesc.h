#pragma once
// The class descriptor of the global illumination light: "Global Illum" of
// the light super-class in the category "Quenfor Graphics". It is not public
// (the host's create panel does not offer it; only the system creates the
// light) and creates a new ORV_GlobalIllumLight on the shared system.

class ClassDesc;

// The one descriptor, for the plug-in shell to register with the host.
ClassDesc* Orv_GlobalIllumLightClassDesc();
