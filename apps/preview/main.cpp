// orvane-preview: the live preview on its own, for trying it by hand. It
// calculates the built-in Cornell box as `orvane solve` does, then shows the
// preview window with the navigation buttons of the progress dialog: Move,
// Rotate, Tilt, Field Of View and Pan (pressing the active one turns
// navigation off; drag with the left button), Reset View and Refresh
// Preview; a right click lists the scene's cameras. Needs a display
// (xvfb-run works); drawing is headless OpenGL through EGL.

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/orvane/ORV_AppSession.h"
#include "interface/ORV_RenderWindow.h"
#include "platform/Orv_QtPreviewWidget.h"
#include "system/ORV_System.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct ModeButton {
  const char* text;
  int mode;
};
constexpr ModeButton kModes[] = {{"Move", ORV_NAV_MOVE},
                                 {"Rotate", ORV_NAV_ROTATE},
                                 {"Tilt", ORV_NAV_TILT},
                                 {"Field Of View", ORV_NAV_FOV},
                                 {"Pan", ORV_NAV_PAN}};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1) {
    fprintf(stderr, "usage: orvane-preview (no arguments: the built-in Cornell box)\n");
    return 2;
  }
  ORV_AppSession session(ORV_AppCommonOptions{});
  std::string error;
  if (!session.LoadScene("", error) || !session.Solve(error)) {
    fprintf(stderr, "orvane-preview: %s\n", error.c_str());
    return 1;
  }
  ORV_System& system = session.System();
  system.UpdateSystemView(kWidth, kHeight);

  ORV_RenderWindow preview;
  if (!preview.Create(nullptr, ORV_Rect{0, 0, kWidth, kHeight}, &system)) {
    fprintf(stderr, "orvane-preview: the preview window could not be made\n");
    return 1;
  }
  Orv_SetMenuChooser(&Orv_QtChooseMenuItem);

  QWidget window;
  window.setWindowTitle("Orvane Preview");
  auto* column = new QVBoxLayout(&window);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  std::vector<std::pair<QPushButton*, int>> modeButtons;
  for (const ModeButton& m : kModes) {
    auto* button = new QPushButton(m.text);
    button->setCheckable(true);
    buttons->addWidget(button);
    modeButtons.emplace_back(button, m.mode);
  }
  for (auto& [button, mode] : modeButtons) {
    QObject::connect(button, &QPushButton::clicked, [&preview, &modeButtons, mode = mode] {
      preview.PressModeButton(mode);
      for (auto& [other, otherMode] : modeButtons) other->setChecked(preview.GetNavigationMode() == otherMode);
    });
  }
  auto* reset = new QPushButton("Reset View");
  auto* refresh = new QPushButton("Refresh Preview");
  buttons->addWidget(reset);
  buttons->addWidget(refresh);
  QObject::connect(reset, &QPushButton::clicked, [&preview] { preview.ResetViewAndDraw(); });
  QObject::connect(refresh, &QPushButton::clicked, [&preview] { preview.RenderEnvironment(); });
  auto* view = new ORV_PreviewWidget;
  view->Attach(preview.GetHandle());
  column->addWidget(view);

  preview.RenderEnvironment();
  window.show();
  const int status = app.exec();
  view->Attach(nullptr);
  preview.Destroy();
  return status;
}
