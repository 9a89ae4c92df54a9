#pragma once
// ORV_BaseObject: root of all modules (kind 0, "BaseObject"). Ends the chains
// of IsClassID and IsType with its own values and adds the virtual destructor.
// DeleteThis does nothing: modules are static objects and are never destroyed
// by their users.

#include "modules/ORV_Object.h"

class ORV_BaseObject : public ORV_Object {
 public:
  uint32_t GetType() const override { return ORV_TYPE_BASEOBJECT; }
  uint32_t GetClassID() const override { return ORV_BASEOBJECT_CLASSID; }
  bool IsClassID(uint32_t classID) const override { return classID == ORV_BASEOBJECT_CLASSID; }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_BASEOBJECT; }
  const char* GetName() const override { return "BaseObject"; }
  const char* GetTypeName() const override { return "BaseObject"; }
  void DeleteThis() override {}
  virtual ~ORV_BaseObject() = default;
};
