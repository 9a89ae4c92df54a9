/*
 * Builds file dialog filters from the registered import and export modules and finds the worker
 * that handles a file name. Modules are asked through short-lived workers, each ended with
 * DeleteThis unless it is handed to the caller. Without a module manager the filters are empty and
 * no worker is made.
 */
#include "files/ORV_IOManager.h"

#include <vector>

#include "files/Orv_BrowseFile.h"
#include "foundation/Orv_FileUtils.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_Module.h"
#include "modules/ORV_ModuleManager.h"

namespace {

// Description and pattern of one module's worker.
struct FileType {
  ORV_String description;
  ORV_String pattern;
};

// A new file worker of the module, or null (a module giving a worker of
// another kind gives none).
ORV_IOWorker* WorkerOf(ORV_Module* module) {
  ORV_Object* object = module ? module->CreateWorker() : nullptr;
  ORV_IOWorker* worker = dynamic_cast<ORV_IOWorker*>(object);
  if (object && !worker) object->DeleteThis();
  return worker;
}

std::vector<FileType> FileTypes(const ORV_Table<ORV_Module*>& modules) {
  std::vector<FileType> types;
  for (ORV_Module* module : modules) {
    ORV_IOWorker* worker = WorkerOf(module);
    if (!worker) continue;
    // The texts are put into strings before the worker that supplied them is ended.
    types.push_back({ORV_String(worker->GetFileDescription()), ORV_String(worker->GetFilePattern())});
    worker->DeleteThis();
  }
  return types;
}

// One type "A" with pattern "*.a" gives "A|*.a||"; no types give a lone "|".
ORV_String TypeList(const std::vector<FileType>& types) {
  ORV_String filter;
  for (const FileType& type : types) filter += type.description + "|" + type.pattern + "|";
  return filter + "|";
}

}  // namespace

// Types A (*.a) and B (*.b) give "All Formats (*.a,*.b)|*.a;*.b|A|*.a|B|*.b||": commas in the
// shown text, semicolons in the pattern itself.
ORV_String ORV_IOManager::GetImportFilter() {
  if (!m_Modules) return ORV_String();
  const std::vector<FileType> types = FileTypes(m_Modules->m_Importers);
  ORV_String all("All Formats (");
  ORV_String patterns;
  for (size_t i = 0; i < types.size(); ++i) {
    all += (i ? ORV_String(",") : ORV_String()) + types[i].pattern;
    patterns += (i ? ORV_String(";") : ORV_String()) + types[i].pattern;
  }
  return all + ")|" + patterns + "|" + TypeList(types);
}

ORV_String ORV_IOManager::GetExportFilter() {
  if (!m_Modules) return ORV_String();
  return TypeList(FileTypes(m_Modules->m_Exporters));
}

ORV_IOWorker* ORV_IOManager::CreateImport(const char* fileName) { return CreateFor(fileName, false); }

ORV_IOWorker* ORV_IOManager::CreateExport(const char* fileName) { return CreateFor(fileName, true); }

// The first module in table order whose worker accepts the extension wins, and the caller then has
// to end that worker. A null or extensionless name, or one that no worker accepts, gives null.
ORV_IOWorker* ORV_IOManager::CreateFor(const char* fileName, bool exporter) {
  if (!m_Modules || !fileName) return nullptr;
  const ORV_String ext = Orv_GetFileExt(fileName);
  if (ext.Length() == 0) return nullptr;
  const ORV_Table<ORV_Module*>& modules = exporter ? m_Modules->m_Exporters : m_Modules->m_Importers;
  for (ORV_Module* module : modules) {
    ORV_IOWorker* worker = WorkerOf(module);
    if (!worker) continue;
    if (worker->CheckExtension(ext.GetText())) return worker;
    worker->DeleteThis();
  }
  return nullptr;
}

ORV_String ORV_IOManager::BrowseFile(const ORV_String& file, bool save) {
  const ORV_String filter = save ? GetExportFilter() : GetImportFilter();
  return Orv_BrowseFile(file.GetText(), filter.GetText(), "", save);
}
