/*
 * Checks how message boxes are answered without a window: by a scripted responder, by the default
 * button, or by the terminal. A scoped responder receives the messages while it lives, and its end
 * hands them back to the one before.
 */
#include <gtest/gtest.h>

#include "platform/Orv_MessageBox.h"

TEST(OrvMessageBox, ScriptedResponderAnswersInOrderAndRecords) {
  ORV_ScriptedResponder script({ORV_IDNO, ORV_IDYES});
  ORV_ScopedResponder scope(&script);
  EXPECT_EQ(Orv_MessageBox(nullptr, "First?", "Orvane Global Illumination Tools", ORV_MB_YESNO), ORV_IDNO);
  EXPECT_EQ(Orv_MessageBox(nullptr, "Second?", "Caption", ORV_MB_YESNO), ORV_IDYES);
  // Script used up: the default button answers.
  EXPECT_EQ(Orv_MessageBox(nullptr, "Third", "Caption", ORV_MB_OKCANCEL), ORV_IDOK);
  // The third message is recorded although no scripted answer was left for it.
  ASSERT_EQ(script.Messages().size(), 3u);
  EXPECT_EQ(script.Messages()[0].text, "First?");
  EXPECT_EQ(script.Messages()[0].caption, "Orvane Global Illumination Tools");
  EXPECT_EQ(script.Messages()[2].style, ORV_MB_OKCANCEL);
}

TEST(OrvMessageBox, DefaultAnswerIsTheDefaultButton) {
  struct Case {
    unsigned int style;
    int answer;
  } cases[] = {
      {ORV_MB_OK, ORV_IDOK},
      {ORV_MB_OKCANCEL, ORV_IDOK},
      {ORV_MB_OKCANCEL | ORV_MB_DEFBUTTON2, ORV_IDCANCEL},
      {ORV_MB_YESNO, ORV_IDYES},
      {ORV_MB_YESNO | ORV_MB_DEFBUTTON2 | ORV_MB_ICONQUESTION, ORV_IDNO},
      {ORV_MB_YESNOCANCEL | ORV_MB_DEFBUTTON2, ORV_IDNO},
  };
  // The style is streamed so that a failing row can be told apart, since one line checks them all.
  for (const Case& c : cases) EXPECT_EQ(Orv_DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(OrvMessageBox, ScopedResponderRestoresThePreviousOne) {
  ORV_ScriptedResponder outer, inner;
  ORV_ScopedResponder a(&outer);
  {
    // While this guard lives, messages go to inner, so outer sees just the one sent after the
    // block.
    ORV_ScopedResponder b(&inner);
    Orv_MessageBox(nullptr, "in", "c", ORV_MB_OK);
  }
  Orv_MessageBox(nullptr, "out", "c", ORV_MB_OK);
  ASSERT_EQ(inner.Messages().size(), 1u);
  ASSERT_EQ(outer.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages()[0].text, "out");
}

TEST(OrvMessageBox, TerminalResponderWithAssumeYesAnswersYesWithoutInput) {
  ORV_TerminalResponder terminal(true);
  ORV_Message question;
  question.text = "Are you sure?";
  question.caption = "Orvane";
  // The second button, No, is the default here, so a Yes can come only from the assume-yes flag.
  question.style = ORV_MB_YESNO | ORV_MB_DEFBUTTON2;
  testing::internal::CaptureStderr();
  EXPECT_EQ(terminal.Respond(question), ORV_IDYES);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Orvane: Are you sure? -> Yes"), std::string::npos) << shown;
}
