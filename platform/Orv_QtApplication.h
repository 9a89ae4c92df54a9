#pragma once
// The program's one Qt application and the host's message dispatch over it.
// A calculation that runs on the user-interface thread calls
// Orv_QtDispatchMessages between its steps, so windows repaint and buttons
// answer while it works.

#include <memory>

class QApplication;

class ORV_QtApplication {
 public:
  // Makes the process's QApplication unless one exists (then it is used and
  // left alone). argc and argv must outlive the object, as Qt requires.
  ORV_QtApplication(int& argc, char** argv);
  ~ORV_QtApplication();
  ORV_QtApplication(const ORV_QtApplication&) = delete;
  ORV_QtApplication& operator=(const ORV_QtApplication&) = delete;

  QApplication* Get() const { return m_App; }

 private:
  std::unique_ptr<QApplication> m_Owned;
  QApplication* m_App;
};

// Handles the pending events of the Qt application (none without one);
// false once the application is quitting.
bool Orv_QtDispatchMessages();
