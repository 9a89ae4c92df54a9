#pragma once
// ORV_QtSetupUi: the setup program's pages as Qt dialogs over the background
// window. The picture page paints the splash at its client origin; Escape
// and the close box reach a page's handler as Close.
//
// With an autopilot (a user function, ORV_UnattendedUser.h) each page is
// answered by it a moment after it shows, and with a screenshot folder the
// screen is first saved there as page-<template id>.png, page-<id>-2.png
// when the template shows again (the progress page at its first file): what
// tools/setup-screenshot.sh shows.

#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "installer/ORV_HeadlessSetupUi.h"
#include "installer/ORV_SetupUi.h"

class QWidget;
class ORV_QtDialog;

class ORV_QtSetupUi : public ORV_SetupUi {
 public:
  ORV_QtSetupUi(QWidget* background, ORV_HeadlessSetupUi::User autopilot = {}, std::string screenshots = {});
  ~ORV_QtSetupUi() override;

  ORV_WindowHandle Owner() const override;
  int RunPage(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler,
              const ORV_RgbImage* picture = nullptr) override;
  ORV_DialogPage* OpenProgress(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler) override;
  void Pump() override;
  void CloseProgress() override;

 private:
  void Autopilot(ORV_QtDialog& dialog);
  void Screenshot(int templateId);

  QPointer<QWidget> m_Background;
  ORV_HeadlessSetupUi::User m_Autopilot;
  std::string m_Screenshots;
  std::unique_ptr<ORV_QtDialog> m_Progress;
  bool m_ProgressShot = false;
  std::map<int, int> m_Shots;  // screenshots taken of each template
};
