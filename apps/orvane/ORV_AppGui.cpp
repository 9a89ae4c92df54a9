// gui: the desktop application over the scene (the built-in Cornell box
// without one) until the user quits.

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppDesktop.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "apps/orvane/ORV_GuiIcon.h"
#include "apps/orvane/ORV_GuiMainWindow.h"
#include "platform/Orv_QtApplication.h"

namespace {

// Qt keeps argc and argv for the application's life.
int g_Argc = 1;
char g_Name[] = "orvane";
char* g_Argv[] = {g_Name, nullptr};

}  // namespace

bool Orv_AppGui(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, std::string& error) {
  if (!ORV_AppWindows::CanShow(error)) {
    error = "the desktop application needs a display (DISPLAY or WAYLAND_DISPLAY is not set)";
    return false;
  }
  ORV_QtApplication app(g_Argc, g_Argv);
  QApplication::setApplicationName("Orvane");
  QApplication::setDesktopFileName("orvane");
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Orv_GuiIcon(256))));
  ORV_AppDesktop desktop(common);
  if (!desktop.Open(scene.scene, error)) return false;
  ORV_GuiMainWindow window(desktop);
  window.show();
  QApplication::exec();
  return true;
}
