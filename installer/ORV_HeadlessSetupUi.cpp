/*
 * Plays the setup pages in memory, with functions acting in place of a person. RunPage opens a
 * page, lets the user function act once and returns what the handler answered, while the progress
 * page stays open from OpenProgress through the Pump calls to CloseProgress.
 */
#include "installer/ORV_HeadlessSetupUi.h"

#include "installer/ORV_SetupTemplates.h"

ORV_HeadlessSetupUi::ORV_HeadlessSetupUi(User user, User watcher)
    : m_User(std::move(user)), m_Watcher(std::move(watcher)) {}

int ORV_HeadlessSetupUi::RunPage(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler,
                                 const ORV_RgbImage*) {
  m_Shown.push_back(page.id);
  int code = ORV_PAGE_GOES_ON;
  ORV_HeadlessDialogPage shown(page, [&handler, &code](ORV_DialogPage& self, const ORV_DialogMessage& message) {
    if (code != ORV_PAGE_GOES_ON) return false;  // ended: later messages go nowhere
    code = handler(self, message);
    return true;
  });
  shown.Send({ORV_DialogMessageType::Init});
  // The handler may already have ended the page at Init; the user function is then not called.
  if (code == ORV_PAGE_GOES_ON && m_User) m_User(shown);
  return code;
}

ORV_DialogPage* ORV_HeadlessSetupUi::OpenProgress(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler) {
  m_Shown.push_back(page.id);
  m_Progress =
      std::make_unique<ORV_HeadlessDialogPage>(page, [handler](ORV_DialogPage& self, const ORV_DialogMessage& message) {
        handler(self, message);
        return true;
      });
  m_Progress->Send({ORV_DialogMessageType::Init});
  return m_Progress.get();
}

void ORV_HeadlessSetupUi::Pump() {
  if (!m_Progress) return;
  m_ProgressLines.push_back(m_Progress->GetItemText(ORV_IDC_PROGRESS_ACTION));
  if (m_Watcher) m_Watcher(*m_Progress);
}

// The pointer that OpenProgress returned must not be used after this.
void ORV_HeadlessSetupUi::CloseProgress() { m_Progress.reset(); }
