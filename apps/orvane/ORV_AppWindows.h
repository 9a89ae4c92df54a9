#pragma once
// ORV_AppWindows: the program's windows for --window. For its lifetime the
// process has a Qt application; the progress dialogs are Qt dialogs, messages
// Qt message boxes and file questions Qt file dialogs; the host's message
// dispatch runs Qt's events, so the dialog repaints and its buttons answer
// while the calculation runs on the same thread. Closing a progress dialog
// interrupts the command as Ctrl-C does (exit code 1, no output).
//
// Made after the command's ORV_AppSession, whose terminal views and message
// pump it replaces and then restores.

#include <functional>
#include <memory>
#include <string>

class ORV_QtApplication;
class ORV_QtMessageResponder;
class ORV_QtFileDialogs;
class ORV_QtProgressViewFactory;
class ORV_AppResponder;
class ORV_FileDialogResponder;
class ORV_ProgressViewFactory;

class ORV_AppWindows {
 public:
  // interrupted: whether the command was interrupted (Ctrl-C); interrupt:
  // interrupts it. Questions go to Qt through responder unless assumeYes.
  ORV_AppWindows(ORV_AppResponder& responder, bool assumeYes, std::function<bool()> interrupted,
                 std::function<void()> interrupt);
  ~ORV_AppWindows();
  ORV_AppWindows(const ORV_AppWindows&) = delete;
  ORV_AppWindows& operator=(const ORV_AppWindows&) = delete;

  // Whether windows can be shown here: a display (X or Wayland) or a Qt
  // platform chosen by the environment. False with the reason.
  static bool CanShow(std::string& error);

 private:
  std::unique_ptr<ORV_QtApplication> m_App;
  std::unique_ptr<ORV_QtMessageResponder> m_Messages;
  std::unique_ptr<ORV_QtFileDialogs> m_Files;
  std::unique_ptr<ORV_QtProgressViewFactory> m_Views;
  ORV_AppResponder& m_Responder;
  ORV_FileDialogResponder* m_PreviousFiles;
  ORV_ProgressViewFactory* m_PreviousViews;
};
