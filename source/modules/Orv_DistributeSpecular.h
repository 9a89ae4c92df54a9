#pragma once
// The specular part of one shot: rays from the shooter's centre toward every
// reflecting or transmitting element that received a form factor in the
// shot, each followed by the system's specular tracer.

#include <cstdint>

class ORV_Patch;
class ORV_System;

// Hands the shot from shooter to the specular tracer. factors holds count
// form factors indexed by the environment's element numbering (instances in
// order, their patches, each patch's elements, from 0). A patch facing away
// from the shooter, or whose surface neither reflects nor transmits
// specularly, sends nothing; an element with factor 0 sends nothing. Each
// other element receives the system's SpecularSamples rays (its centre for
// one sample, random points for more), each carrying SourceEnergy times the
// element's reciprocal form factor (capped at 1) over the sample count.
void Orv_DistributeSpecular(ORV_System* system, ORV_Patch* shooter, const float* factors, int32_t count);
