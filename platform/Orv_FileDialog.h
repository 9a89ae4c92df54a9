#pragma once
// The file and folder dialogs. Like message boxes they go through one call
// and a responder: a Qt file dialog in the desktop app, scripted answers in
// tests. Without a responder (the command line) nobody can be asked, and a
// request ends as a cancel: an empty answer.
//
// Filters are the classic bar-separated list, pairs of a description and
// its patterns, ended with two bars: "Info file (*.txt)|*.txt||".

#include <string>
#include <vector>

#include "platform/ORV_WindowHandle.h"

struct ORV_FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // "*.txt"; one entry may hold "*.a;*.b"
};

// The filters of a bar-separated list, in order. Parsing stops at the double
// bar, after ORV_MAX_FILE_FILTERS pairs or at a description without patterns;
// descriptions and patterns longer than ORV_MAX_FILTER_TEXT characters are cut.
inline constexpr size_t ORV_MAX_FILE_FILTERS = 64;
inline constexpr size_t ORV_MAX_FILTER_TEXT = 260;
std::vector<ORV_FileFilter> Orv_ParseFileFilter(const std::string& filter);

struct ORV_FileRequest {
  ORV_WindowHandle owner = nullptr;
  std::string title;
  std::string initialDirectory;  // empty: the current directory
  std::string initialFile;       // a name to start from, may be empty
  std::vector<ORV_FileFilter> filters;
  std::string defaultExtension;  // added to a typed name without one (save only), e.g. ".txt"
  bool save = false;
};

class ORV_FileDialogResponder {
 public:
  virtual ~ORV_FileDialogResponder() = default;
  // The chosen path, empty when the user cancels.
  virtual std::string BrowseFile(const ORV_FileRequest& request) = 0;
  // The chosen folder, empty when the user cancels.
  virtual std::string BrowseFolder(ORV_WindowHandle owner, const std::string& title, const std::string& start) = 0;
};

// Longest name a responder hands on; a longer answer counts as a cancel.
inline constexpr size_t ORV_MAX_CHOSEN_PATH = 4096;

// The path the installed responder chose, or empty (cancel, no responder).
// A save request's name without an extension gets the default extension.
std::string Orv_FileDialog(const ORV_FileRequest& request);
std::string Orv_FolderDialog(ORV_WindowHandle owner, const std::string& title, const std::string& start);

// Installs the responder and returns the previous one; null removes it. The
// caller keeps ownership.
ORV_FileDialogResponder* Orv_SetFileDialogResponder(ORV_FileDialogResponder* responder);

// For tests: answers from a script in order (empty once it is used up) and
// records every request.
class ORV_ScriptedFileDialogs : public ORV_FileDialogResponder {
 public:
  explicit ORV_ScriptedFileDialogs(std::vector<std::string> answers = {}) : m_Answers(std::move(answers)) {}
  std::string BrowseFile(const ORV_FileRequest& request) override;
  std::string BrowseFolder(ORV_WindowHandle owner, const std::string& title, const std::string& start) override;
  void Add(const std::string& answer) { m_Answers.push_back(answer); }
  size_t Pending() const { return m_Answers.size() - m_Next; }
  const std::vector<ORV_FileRequest>& Requests() const { return m_Requests; }

 private:
  std::string Next();
  std::vector<std::string> m_Answers;
  size_t m_Next = 0;
  std::vector<ORV_FileRequest> m_Requests;
};

// Installs a responder for the lifetime of the scope and restores the previous one.
class ORV_ScopedFileDialogResponder {
 public:
  explicit ORV_ScopedFileDialogResponder(ORV_FileDialogResponder* responder)
      : m_Previous(Orv_SetFileDialogResponder(responder)) {}
  ~ORV_ScopedFileDialogResponder() { Orv_SetFileDialogResponder(m_Previous); }
  ORV_ScopedFileDialogResponder(const ORV_ScopedFileDialogResponder&) = delete;
  ORV_ScopedFileDialogResponder& operator=(const ORV_ScopedFileDialogResponder&) = delete;

 private:
  ORV_FileDialogResponder* m_Previous;
};
