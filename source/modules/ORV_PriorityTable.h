#pragma once
// The pieces of the solver's priority scheme: the unsent power of a patch,
// the distribution filter that decides which patches may shoot, tables of
// instances kept sorted by their priority energy, and the skewed draw of an
// index that favours the front of such a table.
//
// Contract: an instance's priority energy is the working sum its
// m_UnsentSum holds while a calculation runs (Orv_SumPriorityEnergy fills it,
// and the surfaces' sums with it). Tables never own their instances.

#include <cstdint>

#include "foundation/ORV_Table.h"

class ORV_Instance;
class ORV_Patch;

// (|r| + |g| + |b|) of the patch's unshot energy times its area.
float Orv_UnsentPower(const ORV_Patch* patch);

// Whether the patch may shoot under the distribution bits: bit 1 admits
// patches whose unshot energy is their own emission (direct-source bit set),
// bit 2 those holding reflected energy (bit clear).
bool Orv_PassesDistribution(uint8_t distribution, const ORV_Patch* patch);

// Sets the instance's and each of its surfaces' m_UnsentSum to the unsent
// power of the patches that pass the filter; returns the instance's sum.
float Orv_SumPriorityEnergy(ORV_Instance* instance, uint8_t distribution);

// Inserts the instance so that the table stays sorted by priority energy,
// largest first: before the first entry of smaller energy, after entries of
// equal energy. An instance of energy 0 is not inserted (returns false).
bool Orv_InsertByEnergy(ORV_Table<ORV_Instance*>& table, ORV_Instance* instance);

// The skew s(x) = x^(1 / 0.3): small values of x stay small.
float Orv_PrioritySkew(float x);

// The integer part of count * s(x), clamped into [0, count - 1]; 0 for an
// empty table.
int Orv_SkewedIndex(int count, float x);
