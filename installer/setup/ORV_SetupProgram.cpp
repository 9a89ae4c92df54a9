/*
 * Runs the setup from the command line. Orv_SetupMain parses the options and picks a user
 * interface: headless pages with fixed answers, or Qt windows that a user or the autopilot
 * answers. Both ways meet in RunInstaller, which drives ORV_Installer through the ORV_SetupUi
 * interface, and Report turns the outcome into messages and an exit code. Responders for questions
 * are installed before the installer starts.
 */
#include "installer/setup/ORV_SetupProgram.h"

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "installer/ORV_HeadlessSetupUi.h"
#include "installer/ORV_Installer.h"
#include "installer/ORV_UnattendedUser.h"
#include "installer/setup/ORV_QtSetupUi.h"
#include "installer/setup/ORV_SetupBackground.h"
#include "platform/Orv_FileDialog.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_QtResponders.h"

namespace {

const char* const kUsage =
    "usage: orvane-setup [--unattended --dest DIR [--accept-license] [--release 2|3] [--yes]]\n"
    "                    [--screenshots OUT --dest DIR ...]\n"
    "  (no option)       the setup's pages as windows\n"
    "  --unattended      answer the pages without windows: install into --dest\n"
    "  --dest DIR        the host application's installation folder\n"
    "  --accept-license  agree to the licence (without it an unattended setup stops there)\n"
    "  --release 2|3     the host release to install for, when the files differ by release (default 3)\n"
    "  --yes             answer Yes to every question (replace existing files)\n"
    "  --screenshots OUT show the windows, answered as unattended, and save each page's screen in OUT\n";

// The answers are used by an unattended run and by the autopilot of a screenshot run; a plain
// windowed run leaves them alone.
struct SetupOptions {
  bool unattended = false, yes = false, help = false;
  std::string screenshots;
  ORV_UnattendedAnswers answers;
};

// Fills options from the arguments, or returns false with the reason in error. Options may come in
// any order, since the rules about combinations are checked after the loop. A repeated option
// takes its last value.
bool ParseOptions(int argc, char** argv, SetupOptions& options, std::string& error) {
  bool dest = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--unattended") {
      options.unattended = true;
    } else if (arg == "--accept-license") {
      options.answers.acceptLicense = true;
    } else if (arg == "--yes") {
      options.yes = true;
    } else if ((arg == "--dest" || arg == "--screenshots" || arg == "--release") && hasValue) {
      // Advancing i here consumes the value, so it is not read as an option in the next round.
      const std::string value = argv[++i];
      // An empty value counts as no destination, so --dest "" fails the check after the loop.
      if (arg == "--dest") options.answers.destination = value, dest = !value.empty();
      if (arg == "--screenshots") options.screenshots = value;
      // The comma expression stores the message and then yields false as the result; the checks
      // after the loop use the same form.
      if (arg == "--release" && value != "2" && value != "3") return error = "--release takes 2 or 3", false;
      if (arg == "--release") options.answers.release = value == "2" ? 2 : 3;
    } else {
      error = arg.rfind("--", 0) == 0 && !hasValue ? arg + " needs a value" : "unknown option " + arg;
      return false;
    }
  }
  if ((options.unattended || !options.screenshots.empty()) && !dest)
    return error = "--unattended and --screenshots need --dest DIR", false;
  if (options.unattended && !options.screenshots.empty())
    return error = "--unattended and --screenshots do not go together", false;
  return true;
}

// Takes the running program's path from /proc, since argv[0] may be a bare name found through
// PATH. It falls back to argv[0] when the link cannot be read.
std::string ProgramPath(const char* argv0) {
  char path[PATH_MAX];
  // readlink does not terminate the string, so one byte is kept back for the null written below.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0;
  path[length] = '\0';
  return path;
}

// What the setup did, on standard error; the exit code.
int Report(const ORV_Installer& installer, ORV_SetupEnd end) {
  // Failures, kept files and a registry problem are listed before the verdict, so they are
  // reported for a stopped setup too.
  for (const std::string& failure : installer.CopyFailures())
    std::fprintf(stderr, "orvane-setup: %s\n", failure.c_str());
  for (const std::string& kept : installer.CopySkipped())
    std::fprintf(stderr, "orvane-setup: %s already exists and was kept\n", kept.c_str());
  if (!installer.RegistryProblem().empty())
    std::fprintf(stderr, "orvane-setup: the installation is not registered: %s\n", installer.RegistryProblem().c_str());
  if (end == ORV_SetupEnd::Stopped || installer.CopyCancelled()) {
    std::fprintf(stderr, "orvane-setup: the setup was stopped before it finished\n");
    return 1;
  }
  std::fprintf(stderr, "orvane-setup: installed into %s\n", installer.InstallFolder().c_str());
  // A setup that ran to its end still returns 1 if a file could not be copied; files that were
  // kept do not count as failures.
  return installer.CopyFailures().empty() ? 0 : 1;
}

// Returns 2 with the installer's reason when Start fails, so that Run is not entered; otherwise
// the code comes from Report, 0 or 1.
int RunInstaller(ORV_SetupUi& ui, const std::string& program) {
  ORV_Installer installer(ui);
  std::string why;
  if (!installer.Start(program.c_str(), ".", &why)) {
    std::fprintf(stderr, "orvane-setup: %s\n", why.c_str());
    return 2;
  }
  const ORV_SetupEnd end = installer.Run();
  return Report(installer, end);
}

// Tested before QApplication is built, because Qt aborts the process when it finds no usable
// display. A variable that is set but empty counts as missing.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The order of the locals matters: QApplication must exist before the first widget, and the
// responders must outlive the scoped objects that point to them. Locals are destroyed in reverse
// order, which ensures both.
int RunWindows(int argc, char** argv, const SetupOptions& options, const std::string& program) {
  QApplication app(argc, argv);
  ORV_SetupBackground background;
  if (QScreen* screen = QGuiApplication::primaryScreen()) background.setGeometry(screen->availableGeometry());
  background.show();
  ORV_QtMessageResponder boxes;
  ORV_QtFileDialogs folders;
  ORV_TerminalResponder terminal(options.yes);
  const bool autopilot = !options.screenshots.empty();
  // Answered by the autopilot, the questions go to the terminal, which does not wait.
  ORV_ScopedResponder messages(autopilot ? static_cast<ORV_MessageResponder*>(&terminal) : &boxes);
  // The autopilot types the destination into the page and does not click Browse, so it gets no
  // folder dialogs.
  ORV_ScopedFileDialogResponder browse(autopilot ? nullptr : &folders);
  // An empty User tests false in ORV_QtSetupUi, which leaves the pages to the person at the
  // screen.
  ORV_QtSetupUi ui(&background, autopilot ? Orv_UnattendedUser(options.answers) : ORV_HeadlessSetupUi::User(),
                   options.screenshots);
  // Gives the background a chance to be drawn before the first page opens.
  QApplication::processEvents();
  return RunInstaller(ui, program);
}

}  // namespace

// Returns 0 for success or help, 1 for a setup that was stopped or had copy failures, and 2 when
// it could not begin: bad options, no display or a failed Start.
int Orv_SetupMain(int argc, char** argv) {
  SetupOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "orvane-setup: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string program = ProgramPath(argv[0]);
  // This branch comes before the display test and creates no QApplication, so an unattended setup
  // also runs on a machine without a screen.
  if (options.unattended) {
    ORV_TerminalResponder terminal(options.yes);
    ORV_ScopedResponder messages(&terminal);
    ORV_HeadlessSetupUi ui(Orv_UnattendedUser(options.answers));
    return RunInstaller(ui, program);
  }
  if (!HasDisplay()) {
    std::fprintf(stderr, "orvane-setup: no display to show the setup on; use --unattended --dest DIR\n");
    return 2;
  }
  return RunWindows(argc, argv, options, program);
}
