/*
 * Provides the library's single exporter module object and its entry among the built-in modules.
 */
#include "files/ORV_ExporterModule.h"

#include "files/ORV_Exporter.h"
#include "files/ORV_SolutionFormat.h"
#include "modules/ORV_BuiltinModules.h"

namespace {
// Constant initialisation makes the module ready before the entry below, which takes its address,
// is constructed.
constinit ORV_ExporterModule orv_ExporterModule;
const ORV_BuiltinModule orv_ExporterEntry(ORV_BUILTIN_EXPORTER, &orv_ExporterModule);
}  // namespace

ORV_ExporterModule* Orv_GetExporterModule() { return &orv_ExporterModule; }

const char* ORV_ExporterModule::GetName() const { return ORV_SOLUTION_WORKERNAME; }
const char* ORV_ExporterModule::GetTypeName() const { return ORV_SOLUTION_WORKERNAME; }

// Gives null when memory runs out, instead of throwing.
ORV_Object* ORV_ExporterModule::CreateWorker() { return new (std::nothrow) ORV_Exporter; }
