/*
 * Routes a session's questions, file dialogs, progress views and menus to Qt. The constructor
 * creates the application before the Qt objects that depend on it, then registers them in the
 * host's and system's hooks. The destructor puts back the earlier file and progress hooks and
 * clears the menu chooser and the asker. CanShow has to succeed before an object is constructed.
 */
#include "apps/orvane/ORV_AppWindows.h"

#include <cstdlib>

#include "apps/orvane/ORV_AppResponder.h"
#include "host/Interface.h"
#include "interface/qt/ORV_QtProgressView.h"
#include "platform/Orv_QtApplication.h"
#include "platform/Orv_QtPreviewWidget.h"
#include "platform/Orv_QtResponders.h"

namespace {

// Qt keeps argc and argv for the application's life.
int g_Argc = 1;
// A writable array, since Qt takes argv as char**.
char g_Name[] = "orvane";
char* g_Argv[] = {g_Name, nullptr};

bool Set(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return value && *value;
}

}  // namespace

bool ORV_AppWindows::CanShow(std::string& error) {
  // Without a display Qt would end the process; refuse with a reason instead.
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  error = "--window needs a display (DISPLAY or WAYLAND_DISPLAY is not set)";
  return false;
}

ORV_AppWindows::ORV_AppWindows(ORV_AppResponder& responder, bool assumeYes, std::function<bool()> interrupted,
                               std::function<void()> interrupt)
    : m_App(std::make_unique<ORV_QtApplication>(g_Argc, g_Argv)),
      m_Messages(std::make_unique<ORV_QtMessageResponder>()),
      m_Files(std::make_unique<ORV_QtFileDialogs>()),
      m_Views(std::make_unique<ORV_QtProgressViewFactory>(std::move(interrupt))),
      m_Responder(responder) {
  // Without an asker the responder has no window to put questions in, as suits assumeYes.
  if (!assumeYes) m_Responder.SetAsker(m_Messages.get());
  m_PreviousFiles = Orv_SetFileDialogResponder(m_Files.get());
  m_PreviousViews = Orv_SetProgressViewFactory(m_Views.get());
  // The preview's camera menu as a Qt menu.
  Orv_SetMenuChooser(&Orv_QtChooseMenuItem);
  GetCOREInterface()->SetMessagePump(
      [interrupted = std::move(interrupted)] { return Orv_QtDispatchMessages() && !interrupted(); });
}

// The body runs before the members are destroyed, so these hooks are released while their targets
// still exist.
ORV_AppWindows::~ORV_AppWindows() {
  Orv_SetMenuChooser(nullptr);
  Orv_SetProgressViewFactory(m_PreviousViews);
  Orv_SetFileDialogResponder(m_PreviousFiles);
  m_Responder.SetAsker(nullptr);
}
