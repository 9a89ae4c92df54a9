#include "platform/Orv_QtApplication.h"

#include <QApplication>

ORV_QtApplication::ORV_QtApplication(int& argc, char** argv) {
  m_App = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!m_App) {
    m_Owned = std::make_unique<QApplication>(argc, argv);
    m_App = m_Owned.get();
  }
}

ORV_QtApplication::~ORV_QtApplication() {
  // Windows closed from their own buttons wait for the loop to delete them.
  if (m_App) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Orv_QtDispatchMessages() {
  if (!QCoreApplication::instance()) return true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !QCoreApplication::closingDown();
}
