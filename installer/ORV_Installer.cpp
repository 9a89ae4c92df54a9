// ORV_Installer: start-up and the page loop (the pages are in ORV_SetupPages.cpp).

#include "installer/ORV_Installer.h"

namespace {

// The splash is a small picture; anything larger is refused.
constexpr long long ORV_SPLASH_MAXPIXELS = 4096LL * 4096LL;

}  // namespace

bool ORV_Installer::Start(const char* program, const char* workingFolder, std::string* why) {
  m_Splash = ORV_RgbImage();
  if (!m_Archive.Open(program, workingFolder, why)) return false;
  m_Archive.SetOwner(m_Ui.Owner());
  // The welcome page shows without its picture when the splash does not decode.
  std::vector<unsigned char> bytes;
  ORV_ArchiveEntry* splash = m_Archive.FindEntry("setup.dat");
  if (splash && m_Archive.ReadEntry(*splash, bytes))
    Orv_DecodeJpeg(bytes.data(), bytes.size(), ORV_SPLASH_MAXPIXELS, m_Splash);
  return true;
}

bool ORV_Installer::CanGoBackTo(int index) const {
  switch (index) {
    case 0: return m_Archive.FindEntry("setup.dat") != nullptr;
    case 1: return m_Archive.EntryAvailable("license.txt");
    case 3: return true;
    case 8: return m_Archive.EntryAvailable("readme.txt");
    default: return false;  // the version, copy and configuration pages run once
  }
}

int ORV_Installer::RunPage(int index) {
  m_PagesRun.push_back(index);
  switch (index) {
    case 0: return WelcomePage();
    case 1: return TextPage("license.txt", 9, 10, 11);
    case 2: return VersionPage();
    case 3: return DestinationPage();
    case 4: return CopyPage();
    case 6: return ConfigurationPage();
    case 8: TextPage("readme.txt", 8, 7, 0); return 1;
    default: return 1;
  }
}

ORV_SetupEnd ORV_Installer::Run() {
  for (int index = 0; index < ORV_SETUP_PAGES; ++index) {
    const int result = RunPage(index);
    if (result == 0) return ORV_SetupEnd::Stopped;
    if (result == 2) {
      // Back to the nearest earlier page that can be returned to (the loop's
      // advance lands on it); with none, the loop starts again at the first.
      int target = index - 1;
      while (target >= 0 && !CanGoBackTo(target)) --target;
      index = target < 0 ? -1 : target - 1;
    }
  }
  return ORV_SetupEnd::Finished;
}
