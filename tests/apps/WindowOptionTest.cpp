// orvane --window end to end: refused with its reason where no display can
// be reached; on Qt's offscreen platform a render writes its image, and
// Ctrl-C during the windowed calculation stops it without output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/apps/ORV_AppTestSupport.h"

namespace {

using namespace orv_app_test;

// Sets (or, with no value, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_Old) {
      setenv(m_Name, m_Old->c_str(), 1);
    } else {
      unsetenv(m_Name);
    }
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Old;
};

class WindowOptionTest : public ::testing::Test {
 protected:
  WindowOptionTest() : m_Folder(MakeFolder()) {}
  ~WindowOptionTest() override { RemoveFolder(m_Folder); }
  std::string m_Folder;
};

TEST_F(WindowOptionTest, WithoutADisplayTheCommandIsRefusedAndWritesNothing) {
  ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
      platform("QT_QPA_PLATFORM", std::nullopt);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"solve", "--window", "--save", "s.orv"},
                                               std::vector<std::string>{"render", "--window", "-o", "box.png"}}) {
    const RunResult r = RunOrvane(args, m_Folder);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "orvane " + args[0] + ": --window needs a display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    EXPECT_TRUE(ListFolder(m_Folder).empty()) << args[0];
  }
}

TEST_F(WindowOptionTest, OffscreenRenderWritesItsImage) {
  ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const RunResult r =
      RunOrvane({"render", "--window", "-o", "box.png", "--width", "32", "--height", "32", "-q"}, m_Folder);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ListFolder(m_Folder), std::vector<std::string>{"box.png"});
}

TEST_F(WindowOptionTest, CtrlCDuringTheWindowedCalculationWritesNothing) {
  ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const RunResult r = RunOrvane(
      {"render", "--window", "-o", "box.png", "--save", "s.orv", "--steps", "1000000", "--completion", "100", "-q"},
      m_Folder, 1500);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  EXPECT_TRUE(ListFolder(m_Folder).empty());
}

}  // namespace
