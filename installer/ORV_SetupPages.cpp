// ORV_Installer's pages: what each shows and what its buttons give.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "installer/ORV_HostConfig.h"
#include "installer/ORV_InstallPath.h"
#include "installer/ORV_Installer.h"
#include "installer/ORV_SetupTemplates.h"
#include "installer/ORV_SetupText.h"
#include "platform/Orv_FileDialog.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Registry.h"

namespace {

// The notification is compared too, because the path field reports its changes as Command messages
// as well.
bool IsCommand(const ORV_DialogMessage& message, int id) {
  return message.type == ORV_DialogMessageType::Command && message.id == id &&
         message.notification == ORV_NOTIFY_CLICKED;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A template with another caption and other button texts; a button without
// a text (0) is hidden.
class PageVariant {
 public:
  // The edits go to copies of the controls, so the shared base template keeps its own texts. A
  // control that is neither button gets -1 and stays as it is.
  PageVariant(const ORV_DialogTemplate& base, const char* caption, int button1Id, int button2Id)
      : m_Controls(base.begin(), base.end()), m_Template(base) {
    for (ORV_DialogControl& control : m_Controls) {
      const int textId = control.id == ORV_IDC_BUTTON1 ? button1Id : control.id == ORV_IDC_BUTTON2 ? button2Id : -1;
      if (textId > 0) control.text = Orv_SetupString(textId);
      if (textId == 0) control.flags |= ORV_CTL_HIDDEN | ORV_CTL_DISABLED;
    }
    m_Template.caption = caption;
    // The template points into m_Controls, so this object has to live as long as the page shown
    // from it; the pages hold it in a local variable across RunPage.
    m_Template.controls = m_Controls.data();
    m_Template.count = m_Controls.size();
  }
  const ORV_DialogTemplate& Get() const { return m_Template; }

 private:
  std::vector<ORV_DialogControl> m_Controls;
  ORV_DialogTemplate m_Template;
};

}  // namespace

int ORV_Installer::WelcomePage() {
  // The page depends on the entry, the picture on its decoding: without setup.dat the page is
  // passed over, and with one that did not decode it shows without a picture.
  if (!m_Archive.FindEntry("setup.dat")) return 1;
  const PageVariant page(Orv_SetupTemplate(ORV_IDD_PICTURE), Orv_SetupString(ORV_SETUP_IDS_PRODUCT), ORV_SETUP_IDS_NEXT,
                         ORV_SETUP_IDS_CANCEL);
  const int code = m_Ui.RunPage(
      page.Get(),
      [](ORV_DialogPage&, const ORV_DialogMessage& message) {
        if (IsCommand(message, ORV_IDC_BUTTON1)) return 1;
        if (IsCommand(message, ORV_IDC_BUTTON2) || message.type == ORV_DialogMessageType::Close) return 0;
        return ORV_PAGE_GOES_ON;
      },
      m_Splash.width > 0 ? &m_Splash : nullptr);
  // A page left without an answer comes back as ORV_PAGE_GOES_ON, which turns into 0 here and
  // stops the setup.
  return code == 1 ? 1 : 0;
}

// Serves both the licence and the readme. A missing or unreadable text gives 1, as if the user had
// gone on. The readme passes 0 for its second button, which hides it; closing the page still gives
// 0, but RunPage drops the result for the readme.
int ORV_Installer::TextPage(const char* entryName, int titleId, int button1Id, int button2Id) {
  ORV_ArchiveEntry* entry = m_Archive.FindEntry(entryName);
  std::vector<unsigned char> bytes;
  if (!entry || !m_Archive.ReadEntry(*entry, bytes)) return 1;
  const std::string text(bytes.begin(), bytes.begin() + static_cast<long>(std::min(bytes.size(), ORV_SETUP_MAXTEXT)));
  const PageVariant page(Orv_SetupTemplate(ORV_IDD_TEXT), Orv_SetupString(titleId), button1Id, button2Id);
  const int code = m_Ui.RunPage(page.Get(), [&text](ORV_DialogPage& shown, const ORV_DialogMessage& message) {
    if (message.type == ORV_DialogMessageType::Init) shown.SetItemText(ORV_IDC_TEXT, text);
    if (IsCommand(message, ORV_IDC_BUTTON1)) return 1;
    if (IsCommand(message, ORV_IDC_BUTTON2) || message.type == ORV_DialogMessageType::Close) return 0;
    return ORV_PAGE_GOES_ON;
  });
  return code == 1 ? 1 : 0;
}

int ORV_Installer::VersionPage() {
  // Flags 0 and 3 suit either release, so a setup with nothing else needs no question. One entry
  // with flags 1 is enough to show the page.
  const bool choice = std::any_of(m_Archive.Entries().begin(), m_Archive.Entries().end(),
                                  [](const auto& entry) { return entry->m_Flags != 0 && entry->m_Flags != 3; });
  if (!choice) {
    m_VersionMask = ORV_ENTRY_RELEASE2 | ORV_ENTRY_RELEASE3;
    return 1;
  }
  const int code =
      m_Ui.RunPage(Orv_SetupTemplate(ORV_IDD_VERSION), [this](ORV_DialogPage&, const ORV_DialogMessage& message) {
        if (IsCommand(message, ORV_IDC_RELEASE2) || IsCommand(message, ORV_IDC_RELEASE3)) {
          // The choice takes effect in ForThisVersion during the copy. Back and Cancel leave the
          // mask as it was.
          m_VersionMask = message.id == ORV_IDC_RELEASE2 ? ORV_ENTRY_RELEASE2 : ORV_ENTRY_RELEASE3;
          return 1;
        }
        if (IsCommand(message, ORV_IDC_VERSION_BACK)) return 2;
        if (IsCommand(message, ORV_IDC_VERSION_CANCEL) || message.type == ORV_DialogMessageType::Close) return 0;
        return ORV_PAGE_GOES_ON;
      });
  // This page has a Back button, so 2 passes through as well; other codes become 0.
  return code == 1 || code == 2 ? code : 0;
}

// Runs while the destination page is still open, and its result becomes the handler's.
// m_InstallFolder changes only when the result is 1.
int ORV_Installer::ConfirmDestination(ORV_DialogPage& page, const std::string& chosen) {
  // An empty path would name the root folder once its '/' is added.
  if (chosen.empty()) return ORV_PAGE_GOES_ON;
  // A missing folder only leads to a question; it is not created at this point.
  if (!IsFolder(chosen)) {
    const std::string question = "The Directory  " + chosen + "  Does Not Exist.\nDo You Want To Continue?";
    if (Orv_MessageBox(page.Handle(), question.c_str(), ORV_SETUP_QUESTION_TITLE, ORV_MB_YESNO | ORV_MB_ICONQUESTION) !=
        ORV_IDYES)
      return ORV_PAGE_GOES_ON;  // the user stays on the page to choose again
  }
  // Relative to the working folder, a folder would name another place for
  // the host, which reads it from the registry wherever it runs.
  std::error_code error;
  // Started in /work, "host/../orv" becomes /work/orv, and WithSlash makes it /work/orv/. The ".."
  // is folded as text, without looking at the disk. If no absolute path can be formed, the text is
  // kept as the user gave it.
  const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
  m_InstallFolder = WithSlash(error ? chosen : absolute.lexically_normal().string());
  return 1;
}

int ORV_Installer::DestinationPage() {
  std::string chosen;
  // A registered but empty path counts as none.
  if (!Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, chosen) || chosen.empty())
    chosen = ORV_SETUP_DEFAULT_FOLDER;
  // The handler holds chosen by reference and keeps it in step with the path field on every
  // change, so the button that confirms uses it without reading the field again.
  const int code = m_Ui.RunPage(
      Orv_SetupTemplate(ORV_IDD_DESTINATION), [this, &chosen](ORV_DialogPage& page, const ORV_DialogMessage& message) {
        if (message.type == ORV_DialogMessageType::Init) page.SetItemText(ORV_IDC_PATH, chosen);
        if (message.type == ORV_DialogMessageType::Command && message.id == ORV_IDC_PATH &&
            message.notification == ORV_NOTIFY_CHANGE)
          chosen = page.GetItemText(ORV_IDC_PATH);
        if (IsCommand(message, ORV_IDC_BROWSE)) {
          const std::string folder = Orv_FolderDialog(page.Handle(), ORV_SETUP_BROWSE_TITLE, chosen);
          // An empty result leaves both the text and the field as they were.
          if (!folder.empty()) {
            chosen = WithSlash(folder);
            page.SetItemText(ORV_IDC_PATH, chosen);
          }
        }
        if (IsCommand(message, ORV_IDC_BUTTON1)) return ConfirmDestination(page, chosen);
        // Closing the window goes back here, whereas on the welcome, licence and version pages it
        // stops the setup.
        if (IsCommand(message, ORV_IDC_BUTTON2) || message.type == ORV_DialogMessageType::Close) return 2;
        return ORV_PAGE_GOES_ON;
      });
  return code == 1 || code == 2 ? code : 0;
}

bool ORV_Installer::ForThisVersion(const ORV_ArchiveEntry& entry) const {
  // Flags 0 need their own test, since 0 & mask is 0 for any mask. With mask 1, flags 3 give 1 and
  // are installed, while flags 2 give 0 and are left out.
  return entry.m_Flags == 0 || (entry.m_Flags & m_VersionMask) != 0;
}

// Installs the entries in archive order, and a failed one does not stop the rest. The result is 1
// whatever happens, so the outcome has to be read from the lists and flags the copy leaves behind.
int ORV_Installer::CopyPage() {
  m_Cancelled = false;
  m_Failures.clear();
  m_Skipped.clear();
  ORV_DialogPage* progress =
      m_Ui.OpenProgress(Orv_SetupTemplate(ORV_IDD_PROGRESS), [this](ORV_DialogPage&, const ORV_DialogMessage& message) {
        // The handler only raises the flag and does not end the page; the loop below acts on it.
        if (IsCommand(message, ORV_IDC_BUTTON2) || message.type == ORV_DialogMessageType::Close) m_Cancelled = true;
        return ORV_PAGE_GOES_ON;
      });
  if (progress) {
    progress->SetItemText(ORV_IDC_PROGRESS_PRODUCT, Orv_SetupString(ORV_SETUP_IDS_PRODUCT));
    progress->SetItemText(ORV_IDC_PROGRESS_ACTION, "Setup");
  }
  for (const auto& entry : m_Archive.Entries()) {
    std::string path, why;
    // path is assigned only on success, so a refused template leaves it empty and the progress
    // line shows the raw destination instead.
    if (Orv_ExpandDestination(entry->m_Destination, m_InstallFolder, path)) entry->m_InstalledPath = path;
    if (progress)
      progress->SetItemText(ORV_IDC_PROGRESS_ACTION, "Installing: " + (path.empty() ? entry->m_Destination : path));
    m_Ui.Pump();
    // Pump is where a Cancel arrives, so the test stands between it and the install: the file just
    // announced is not written, and those already installed stay.
    if (m_Cancelled) break;
    // This follows the announcement, so an entry for the other release appears on the progress
    // page but is not installed.
    if (!ForThisVersion(*entry)) continue;
    bool skipped = false;
    if (!m_Archive.InstallEntry(*entry, m_InstallFolder, &why, &skipped))
      m_Failures.push_back(why);
    else if (skipped)
      m_Skipped.push_back(entry->m_InstalledPath);
  }
  m_Ui.CloseProgress();
  std::string why;
  // A cancelled copy leaves the registered path alone; files that failed do not prevent it from
  // being written.
  if (!m_Cancelled && !Orv_RegSetValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, m_InstallFolder, &why))
    m_RegistryProblem = why;
  return 1;
}

int ORV_Installer::ConfigurationPage() {
  std::string help;
  ORV_ArchiveEntry* helpEntry = m_Archive.FindEntry("orvane.chm");
  // Expanding the template again with the same folder gives the same path as the copy page worked
  // out.
  if (helpEntry && Orv_ExpandDestination(helpEntry->m_Destination, m_InstallFolder, help))
    Orv_RegisterHelpFile(m_InstallFolder, help);
  // The results of both edits are dropped, so a folder without the host's ini files does not hold
  // up the setup.
  Orv_AddUtilitySet(m_InstallFolder);
  return 1;
}
