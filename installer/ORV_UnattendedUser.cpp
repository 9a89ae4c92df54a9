/*
 * Builds a function that answers a setup page by sending it the messages a user's clicks and
 * typing would cause, chosen by the page's template id.
 */
#include "installer/ORV_UnattendedUser.h"

#include <cstring>

#include "installer/ORV_SetupTemplates.h"
#include "installer/ORV_SetupText.h"

namespace {

void Click(ORV_DialogPage& page, int id) { page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED}); }

}  // namespace

ORV_HeadlessSetupUi::User Orv_UnattendedUser(const ORV_UnattendedAnswers& answers) {
  // The answers are captured by value, so the function may outlive the caller's struct.
  return [answers](ORV_DialogPage& page) {
    switch (page.Template().id) {
      case ORV_IDD_PICTURE: Click(page, ORV_IDC_BUTTON1); break;
      case ORV_IDD_TEXT: {
        // Licence and readme share ORV_IDD_TEXT, so the caption tells them apart.
        const bool licence = std::strcmp(page.Template().caption, Orv_SetupString(ORV_SETUP_IDS_LICENSE)) == 0;
        Click(page, licence && !answers.acceptLicense ? ORV_IDC_BUTTON2 : ORV_IDC_BUTTON1);
        break;
      }
      case ORV_IDD_VERSION: Click(page, answers.release == 2 ? ORV_IDC_RELEASE2 : ORV_IDC_RELEASE3); break;
      case ORV_IDD_DESTINATION:
        page.SetItemText(ORV_IDC_PATH, answers.destination);
        // The change notice tells the page's handler about the new path before Next is clicked.
        page.Send({ORV_DialogMessageType::Command, ORV_IDC_PATH, ORV_NOTIFY_CHANGE});
        Click(page, ORV_IDC_BUTTON1);
        break;
      default: break;
    }
  };
}
