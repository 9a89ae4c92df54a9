#pragma once
// ORV_DistributionMethod: abstract distribution worker (kind 5,
// "DistributionMethod"). Created by the selected distribution module for one
// calculation, it shoots the unsent energy of a patch into the environment.
// Init acquires its buffers (closing first when already initialised), Close
// releases them. Ends through DeleteThis.

#include "modules/ORV_Object.h"

class ORV_Patch;
class ORV_System;

class ORV_DistributionMethod : public ORV_Object {
 public:
  uint32_t GetType() const override { return ORV_TYPE_DISTRIBUTION; }
  uint32_t GetClassID() const override { return ORV_DISTRIBUTIONMETHOD_CLASSID; }
  // The abstract worker bases test only their own values.
  bool IsClassID(uint32_t classID) const override { return classID == ORV_DISTRIBUTIONMETHOD_CLASSID; }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_DISTRIBUTION; }
  const char* GetName() const override { return "DistributionMethod"; }
  const char* GetTypeName() const override { return "DistributionMethod"; }
  void DeleteThis() override { delete this; }
  virtual ~ORV_DistributionMethod() = default;

  // True while the buffers acquired by Init exist.
  virtual bool IsInitialized() = 0;
  // Prepares a calculation on the system's environment; false on failure.
  virtual bool Init(ORV_System* system) = 0;
  // Releases what Init acquired.
  virtual void Close() = 0;
  // Shoots the unsent energy of the patch into the environment.
  virtual void Distribute(ORV_Patch* patch) = 0;
};
