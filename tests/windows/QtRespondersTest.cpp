// The Qt answers to the platform's questions: message boxes with the style's
// buttons and default, the answer of the button pressed, Cancel for the close
// box; Qt's name filters from the classic filter lists.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/Orv_QtResponders.h"

namespace {

// Runs act on the message box once it is shown.
void OnMessageBox(std::function<void(QMessageBox&)> act) {
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    act(*box);
  });
}

TEST(QtMessageResponder, AnswersWithTheButtonPressed) {
  struct Case {
    unsigned int style;
    QMessageBox::StandardButton press;  // NoButton: the close box
    int answer;
    QMessageBox::StandardButton expectedDefault;
  };
  const Case cases[] = {
      {ORV_MB_YESNO, QMessageBox::No, ORV_IDNO, QMessageBox::Yes},
      {ORV_MB_YESNO | ORV_MB_DEFBUTTON2, QMessageBox::Yes, ORV_IDYES, QMessageBox::No},
      {ORV_MB_OKCANCEL, QMessageBox::NoButton, ORV_IDCANCEL, QMessageBox::Ok},
      {ORV_MB_YESNOCANCEL, QMessageBox::Cancel, ORV_IDCANCEL, QMessageBox::Yes},
      {ORV_MB_OK | ORV_MB_ICONERROR, QMessageBox::Ok, ORV_IDOK, QMessageBox::Ok},
  };
  ORV_QtMessageResponder responder;
  for (const Case& c : cases) {
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    QString text;
    OnMessageBox([&](QMessageBox& box) {
      shownDefault = box.standardButton(box.defaultButton());
      text = box.text();
      if (c.press == QMessageBox::NoButton) {
        box.reject();
      } else {
        box.button(c.press)->click();
      }
    });
    ORV_Message message;
    message.text = "Continue?";
    message.caption = "Orvane";
    message.style = c.style;
    EXPECT_EQ(responder.Respond(message), c.answer) << c.style;
    EXPECT_EQ(shownDefault, c.expectedDefault) << c.style;
    EXPECT_EQ(text.toStdString(), "Continue?");
  }
}

TEST(QtNameFilters, DescriptionsCarryTheirPatterns) {
  const auto filters =
      Orv_QtNameFilters(Orv_ParseFileFilter("All Formats (*.ORV)|*.ORV|Images|*.png;*.exr|(*.x)|*.x||"));
  EXPECT_EQ(filters, (std::vector<std::string>{"All Formats (*.ORV)", "Images (*.png *.exr)", "*.x (*.x)"}));
}

}  // namespace
