/*
 * Defines the one static importer module, its entry among the built-in modules and the creation of
 * its workers.
 */
#include "files/ORV_ImporterModule.h"

#include "files/ORV_Importer.h"
#include "files/ORV_SolutionFormat.h"
#include "modules/ORV_BuiltinModules.h"

namespace {
// Constant initialisation makes the module ready before any dynamic initialiser, such as the entry
// below, takes its address.
constinit ORV_ImporterModule orv_ImporterModule;
const ORV_BuiltinModule orv_ImporterEntry(ORV_BUILTIN_IMPORTER, &orv_ImporterModule);
}  // namespace

ORV_ImporterModule* Orv_GetImporterModule() { return &orv_ImporterModule; }

const char* ORV_ImporterModule::GetName() const { return ORV_SOLUTION_WORKERNAME; }
const char* ORV_ImporterModule::GetTypeName() const { return ORV_SOLUTION_WORKERNAME; }

ORV_Object* ORV_ImporterModule::CreateWorker() { return new (std::nothrow) ORV_Importer; }
