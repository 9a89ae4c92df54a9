#pragma once
// ORV_Installer: the setup program's one application object. It lists the
// files it carries (ORV_Archive), walks the user through its pages in order
// (welcome, licence, host version, destination, copy, host configuration,
// readme) through an ORV_SetupUi, and installs the files into the host
// application's installation folder.
//
// Page loop: the page index starts at 0; a page gives 0 (stop), 1 (next) or
// 2 (back to the previous page that can be returned to: the welcome page
// when there is a splash, the licence and readme pages when their texts
// read, the destination page always). Indices 5 and 7 have no page; the loop
// ends after index 8. A page the user leaves without an answer stops it.
//
// Unlike the pages, the copy keeps count: files refused, failed or left as
// they were are listed (CopyFailures, CopySkipped), so that the program can
// say so when it ends. Once the copy has run to its end, the installation
// folder is registered as the host application's path (Orv_Registry.h), where
// the host looks for its installation.

#include <cstdint>
#include <string>
#include <vector>

#include "installer/ORV_Archive.h"
#include "installer/ORV_SetupUi.h"
#include "platform/Orv_JpegDecode.h"

// Where the destination page starts when no host path is registered.
inline constexpr const char* ORV_SETUP_DEFAULT_FOLDER = "/opt/orvhost/";
// The number of page indices (0 to 8).
inline constexpr int ORV_SETUP_PAGES = 9;
// Longest licence or readme text shown (bytes); a longer one is cut.
inline constexpr size_t ORV_SETUP_MAXTEXT = size_t{4} << 20;

enum class ORV_SetupEnd { Finished, Stopped };

class ORV_Installer {
 public:
  explicit ORV_Installer(ORV_SetupUi& ui) : m_Ui(ui) {}

  // Lists the files of program (its appended archive, else setup.arch in
  // workingFolder and setup.ini beside program) and decodes the splash.
  // False, with why, when program cannot be read or its archive is damaged.
  bool Start(const char* program, const char* workingFolder = ".", std::string* why = nullptr);
  // Runs the pages from the first.
  ORV_SetupEnd Run();
  // Runs the page at index and gives its result (0, 1, 2).
  int RunPage(int index);
  // Whether the page at index can be returned to.
  bool CanGoBackTo(int index) const;

  ORV_Archive& Archive() { return m_Archive; }
  const ORV_RgbImage& Splash() const { return m_Splash; }
  // The chosen installation folder, ending in '/' (empty until chosen).
  const std::string& InstallFolder() const { return m_InstallFolder; }
  // 0 until the version page chose: 1 (release 2.x), 2 (release 3.x), 3 (both).
  uint32_t VersionMask() const { return m_VersionMask; }
  // The page indices run so far, in order (skipped pages included).
  const std::vector<int>& PagesRun() const { return m_PagesRun; }
  const std::vector<std::string>& CopyFailures() const { return m_Failures; }
  const std::vector<std::string>& CopySkipped() const { return m_Skipped; }
  bool CopyCancelled() const { return m_Cancelled; }
  // Why the registry was not written after the copy (empty when it was).
  const std::string& RegistryProblem() const { return m_RegistryProblem; }

 private:
  int WelcomePage();
  int TextPage(const char* entryName, int titleId, int button1Id, int button2Id);
  int VersionPage();
  int DestinationPage();
  int CopyPage();
  int ConfigurationPage();
  // Handles Next on the destination page: the code that ends it, or ORV_PAGE_GOES_ON.
  int ConfirmDestination(ORV_DialogPage& page, const std::string& chosen);
  // Whether an entry is installed for the chosen host version.
  bool ForThisVersion(const ORV_ArchiveEntry& entry) const;

  ORV_SetupUi& m_Ui;
  ORV_Archive m_Archive;
  ORV_RgbImage m_Splash;
  std::string m_InstallFolder;
  uint32_t m_VersionMask = 0;
  std::vector<int> m_PagesRun;
  std::vector<std::string> m_Failures, m_Skipped;
  bool m_Cancelled = false;
  std::string m_RegistryProblem;
};
