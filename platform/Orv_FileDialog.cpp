/*
 * Passes file and folder requests to an installed responder and splits filter strings into
 * descriptions and patterns. With no responder, or with an overlong path, the dialogs answer
 * empty, the same as a cancel. The scripted responder serves both kinds of dialog from one list of
 * answers and logs what was asked.
 */
#include "platform/Orv_FileDialog.h"

#include <atomic>
#include <filesystem>

namespace {

// Not owned: a responder must outlive every dialog call that may have loaded it.
std::atomic<ORV_FileDialogResponder*> g_Responder{nullptr};

std::string Bounded(const std::string& text) { return text.substr(0, ORV_MAX_FILTER_TEXT); }

}  // namespace

std::vector<ORV_FileFilter> Orv_ParseFileFilter(const std::string& filter) {
  // Fields between bars; an empty field ends the list.
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < filter.size() && fields.size() < 2 * ORV_MAX_FILE_FILTERS) {
    const size_t bar = filter.find('|', start);
    const std::string field = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (field.empty()) break;
    fields.push_back(Bounded(field));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<ORV_FileFilter> filters;
  // Fields are taken in pairs, and a last description without patterns is dropped: with 3 fields,
  // i = 2 fails 3 < 3.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    ORV_FileFilter entry;
    entry.description = fields[i];
    size_t from = 0;
    const std::string& patterns = fields[i + 1];
    // "*.a;*.b" gives two patterns; empty pieces, as in "*.a;;", are left out.
    while (from <= patterns.size()) {
      const size_t semi = patterns.find(';', from);
      const std::string one = patterns.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
      if (!one.empty()) entry.patterns.push_back(one);
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    filters.push_back(std::move(entry));
  }
  return filters;
}

std::string Orv_FileDialog(const ORV_FileRequest& request) {
  ORV_FileDialogResponder* responder = g_Responder.load();
  if (!responder) return {};
  std::string path = responder->BrowseFile(request);
  if (path.size() > ORV_MAX_CHOSEN_PATH) return {};
  // Only save requests gain an extension; the path of an open request goes back as chosen.
  if (path.empty() || !request.save || request.defaultExtension.empty()) return path;
  if (std::filesystem::path(path).extension().empty()) {
    const std::string& ext = request.defaultExtension;
    // Both "x" and ".x" turn "scene" into "scene.x". The extension is not empty here, so ext[0]
    // exists.
    path += ext[0] == '.' ? ext : "." + ext;
  }
  return path;
}

std::string Orv_FolderDialog(ORV_WindowHandle owner, const std::string& title, const std::string& start) {
  ORV_FileDialogResponder* responder = g_Responder.load();
  std::string path = responder ? responder->BrowseFolder(owner, title, start) : std::string();
  return path.size() > ORV_MAX_CHOSEN_PATH ? std::string() : path;
}

ORV_FileDialogResponder* Orv_SetFileDialogResponder(ORV_FileDialogResponder* responder) {
  // Swapping in one atomic step means the returned pointer is exactly the one replaced, even with
  // several threads installing.
  return g_Responder.exchange(responder);
}

std::string ORV_ScriptedFileDialogs::Next() { return m_Next < m_Answers.size() ? m_Answers[m_Next++] : std::string(); }

std::string ORV_ScriptedFileDialogs::BrowseFile(const ORV_FileRequest& request) {
  m_Requests.push_back(request);
  return Next();
}

std::string ORV_ScriptedFileDialogs::BrowseFolder(ORV_WindowHandle owner, const std::string& title,
                                                  const std::string& start) {
  ORV_FileRequest request;
  request.owner = owner;
  request.title = title;
  request.initialDirectory = start;
  // Folder requests join the same log and use up the same answers as file requests, so a script
  // lists its answers in the order the dialogs open.
  m_Requests.push_back(request);
  return Next();
}
