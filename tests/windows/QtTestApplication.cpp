// The suite's one Qt application, on Qt's offscreen platform unless the
// environment chose another (a display under xvfb-run), made before the
// first test and ended after the last.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    m_App = std::make_unique<QApplication>(m_Argc, m_Argv);
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_App.reset();
  }

 private:
  int m_Argc = 1;
  char m_Name[16] = "windows_tests";
  char* m_Argv[2] = {m_Name, nullptr};
  std::unique_ptr<QApplication> m_App;
};

const auto* const g_Environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
