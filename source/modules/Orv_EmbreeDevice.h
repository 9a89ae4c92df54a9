#pragma once
// The Embree device the Embree ray accelerator builds its scenes on: the one
// device of the process, which the host's own ray queries share. The host
// bridge defines it (MAXSystem/Orv_SceneObjects.cpp).

#include <embree3/rtcore.h>

// The process's Embree device, made on first use; null when Embree fails.
RTCDevice Orv_GetEmbreeDevice();
