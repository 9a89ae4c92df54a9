#pragma once
// ORV_Object: the abstract root of every module and worker. It answers the
// seven type operations of the engine's own run-time type system (kind number,
// class identifier, name, kind-of tests and self-destruction) and holds no
// data. Classes below keep this operation order and append their own.
//
// Objects are never deleted through an ORV_Object pointer: workers end through
// DeleteThis, modules are static objects of the library.

#include <cstdint>

#include "modules/ORV_ObjectTypes.h"

class ORV_Object {
 public:
  // The kind number of the class (ORV_TYPE_...).
  virtual uint32_t GetType() const = 0;
  // The class identifier (..._CLASSID).
  virtual uint32_t GetClassID() const = 0;
  // True for the class's own identifier or, recursively, that of a base class
  // that implements this test.
  virtual bool IsClassID(uint32_t classID) const = 0;
  // True for the class's kind number or, recursively, that of a base.
  virtual bool IsType(uint32_t type) const = 0;
  // The class's name; never null.
  virtual const char* GetName() const = 0;
  // The same text as GetName.
  virtual const char* GetTypeName() const = 0;
  // Destroys a worker; does nothing for modules.
  virtual void DeleteThis() = 0;

 protected:
  ORV_Object() = default;
  ORV_Object(const ORV_Object&) = default;
  ORV_Object& operator=(const ORV_Object&) = default;
  ~ORV_Object() = default;
};
