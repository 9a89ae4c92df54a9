/*
 * Turns plain C strings into a request for the platform's file dialog and returns the dialog's
 * answer as an ORV_String.
 */
#include "files/Orv_BrowseFile.h"

#include "foundation/Orv_FileUtils.h"
#include "platform/Orv_FileDialog.h"
#include "system/ORV_System.h"

ORV_String Orv_BrowseFile(const char* file, const char* filter, const char* defaultExt, bool save) {
  ORV_FileRequest request;
  request.owner = Orv_GetSharedSystem()->GetRootWindow();
  request.title = save ? "Select File To Save" : "Select File To Load";
  if (file && *file) {
    const ORV_String folder = Orv_GetFilePath(file);
    // Set only when the path yields a folder; otherwise initialDirectory keeps its default.
    if (folder.GetText()) request.initialDirectory = folder.GetText();
    request.initialFile = file;
  }
  request.filters = Orv_ParseFileFilter(filter ? filter : "");
  request.defaultExtension = defaultExt ? defaultExt : "";
  request.save = save;
  return ORV_String(Orv_FileDialog(request).c_str());
}
