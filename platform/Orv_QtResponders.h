#pragma once
// The desktop app's answers to the platform's questions: message boxes as Qt
// message boxes, file and folder dialogs as Qt file dialogs. Installed by
// the program beside its Qt application.

#include <string>
#include <vector>

#include "platform/Orv_FileDialog.h"
#include "platform/Orv_MessageBox.h"

class ORV_QtMessageResponder : public ORV_MessageResponder {
 public:
  int Respond(const ORV_Message& message) override;
};

class ORV_QtFileDialogs : public ORV_FileDialogResponder {
 public:
  std::string BrowseFile(const ORV_FileRequest& request) override;
  std::string BrowseFolder(ORV_WindowHandle owner, const std::string& title, const std::string& start) override;
};

// Qt's name filters for the filters: "Description (*.a *.b)" each, a
// description's own trailing "(...)" replaced by the patterns.
std::vector<std::string> Orv_QtNameFilters(const std::vector<ORV_FileFilter>& filters);
