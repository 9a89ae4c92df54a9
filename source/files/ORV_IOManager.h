#pragma once
// ORV_IOManager: finds the solution-file worker for a file name and builds
// the filter strings of the load and save dialogs, over the importer and
// exporter modules registered with its system (in registration order). Holds
// no state besides the system's module manager; one is owned by each system.

#include "foundation/ORV_String.h"

class ORV_IOWorker;
class ORV_ModuleManager;

class ORV_IOManager {
 public:
  explicit ORV_IOManager(ORV_ModuleManager* modules) : m_Modules(modules) {}

  // "All Formats (p1,p2,...)|p1;p2;...|" followed by "description|pattern|"
  // of every importer's worker and a closing "|"; empty without a manager.
  ORV_String GetImportFilter();
  // "description|pattern|" of every exporter's worker and a closing "|".
  ORV_String GetExportFilter();
  // A new worker of the first importer (exporter) module whose worker accepts
  // the file name's extension, in any letter case; null when none does or the
  // name has no extension. The caller ends it with DeleteThis.
  ORV_IOWorker* CreateImport(const char* fileName);
  ORV_IOWorker* CreateExport(const char* fileName);
  // The load (save) dialog over the import (export) filter, starting from
  // file; the chosen path, or empty when the user cancels.
  ORV_String BrowseFile(const ORV_String& file, bool save);

  ORV_ModuleManager* m_Modules;

 private:
  ORV_IOWorker* CreateFor(const char* fileName, bool exporter);
};
