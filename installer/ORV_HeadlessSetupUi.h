#pragma once
// ORV_HeadlessSetupUi: the setup program's pages without any window system,
// for tests and unattended runs. Each page keeps its controls' state in
// memory (ORV_HeadlessDialogPage); once it is open, the user function acts
// on it as a person would (sets a text, sends a click). A page the user
// leaves open after acting ends without an answer (-1), which stops the
// setup, so a script that runs out of answers never hangs. The watcher acts
// on the progress page each time the copy lets the user in (a Cancel).

#include <functional>
#include <memory>
#include <vector>

#include "installer/ORV_SetupUi.h"
#include "platform/Orv_HeadlessCommandPanel.h"

class ORV_HeadlessSetupUi : public ORV_SetupUi {
 public:
  using User = std::function<void(ORV_DialogPage& page)>;
  explicit ORV_HeadlessSetupUi(User user, User watcher = {});

  ORV_WindowHandle Owner() const override { return nullptr; }
  int RunPage(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler,
              const ORV_RgbImage* picture = nullptr) override;
  ORV_DialogPage* OpenProgress(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler) override;
  void Pump() override;
  void CloseProgress() override;

  // The templates of the pages shown so far, in order (the progress page too).
  const std::vector<int>& Shown() const { return m_Shown; }
  // The progress page's action line at every pump.
  const std::vector<std::string>& ProgressLines() const { return m_ProgressLines; }

 private:
  User m_User, m_Watcher;
  std::unique_ptr<ORV_HeadlessDialogPage> m_Progress;
  std::vector<int> m_Shown;
  std::vector<std::string> m_ProgressLines;
};
