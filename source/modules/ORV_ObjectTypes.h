#pragma once
// Kind numbers and class identifiers of the engine's run-time type system
// (ORV_Object::GetType and GetClassID). A worker carries the class identifier
// of the module that creates it.

#include <cstdint>

// Kind numbers. Kind 3 is not used.
enum : uint32_t {
  ORV_TYPE_BASEOBJECT = 0,
  ORV_TYPE_IMPORTER = 1,  // importer modules and every import/export worker
  ORV_TYPE_EXPORTER = 2,  // exporter modules
  ORV_TYPE_MODULE = 4,    // generic modules
  ORV_TYPE_DISTRIBUTION = 5,
  ORV_TYPE_RAYACCEL = 6,
  ORV_TYPE_SOLVER = 7,
};

// Class identifiers.
enum : uint32_t {
  ORV_BASEOBJECT_CLASSID = 0x18A40899,
  ORV_MODULE_CLASSID = 0x4F972A15,
  ORV_IOMODULE_CLASSID = 0x4F972A15,  // the same identifier as the generic module
  ORV_SOLVER_CLASSID = 0x353753E2,
  ORV_PROGRESSIVERADIOSITY_CLASSID = 0x28EA4B2F,
  ORV_HEMICUBE_CLASSID = 0x43060B41,     // hemicube module and its distribution worker
  ORV_UNIFORMGRID_CLASSID = 0x6A171D72,  // grid module and its ray-acceleration worker
  ORV_EMBREEACCEL_CLASSID = 0x5E3B90C4,  // Embree module and its ray-acceleration worker
  ORV_IMPORTER_CLASSID = 0x3AE43931,     // importer module and its workers
  ORV_EXPORTER_CLASSID = 0x4AE43931,     // exporter module and its workers
  ORV_DISTRIBUTIONMETHOD_CLASSID = 0x76C16BC3,
  ORV_RAYACCEL_CLASSID = 0x749D3718,
  ORV_IOWORKER_CLASSID = 0x3019207A,
};
