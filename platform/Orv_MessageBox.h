#pragma once
// The one call through which every message of the system reaches the user.
// A responder decides how it is shown and answered: a terminal prompt (the
// default), a scripted responder in tests, a Qt message box in the desktop app.

#include <string>
#include <vector>

#include "platform/ORV_WindowHandle.h"

// Button sets (the low four bits of the style).
enum : unsigned int {
  ORV_MB_OK = 0x0,
  ORV_MB_OKCANCEL = 0x1,
  ORV_MB_YESNOCANCEL = 0x3,
  ORV_MB_YESNO = 0x4,
  ORV_MB_BUTTONMASK = 0xf,
  // Icons (informational only here).
  ORV_MB_ICONERROR = 0x10,
  ORV_MB_ICONQUESTION = 0x20,
  ORV_MB_ICONWARNING = 0x30,
  ORV_MB_ICONINFORMATION = 0x40,
  ORV_MB_ICONMASK = 0xf0,
  // The second button is the default answer instead of the first.
  ORV_MB_DEFBUTTON2 = 0x100,
};

// Answers.
enum : int { ORV_IDOK = 1, ORV_IDCANCEL = 2, ORV_IDYES = 6, ORV_IDNO = 7 };

struct ORV_Message {
  ORV_WindowHandle owner = nullptr;
  std::string text;
  std::string caption;
  unsigned int style = ORV_MB_OK;
};

// The answer a message gets when nobody can be asked: its default button.
int Orv_DefaultAnswer(unsigned int style);

class ORV_MessageResponder {
 public:
  virtual ~ORV_MessageResponder() = default;
  virtual int Respond(const ORV_Message& message) = 0;
};

// Shows text with caption, owned by owner, and returns the answer (ORV_IDOK ...).
int Orv_MessageBox(ORV_WindowHandle owner, const char* text, const char* caption, unsigned int style);

// Installs the responder every later message goes to and returns the previous
// one; null restores the terminal responder. The caller keeps ownership.
ORV_MessageResponder* Orv_SetMessageResponder(ORV_MessageResponder* responder);

// Asks on the terminal. When standard input is not a terminal, or assumeYes is
// set, the message is printed on standard error with the answer it takes: Yes
// for questions when assumeYes is set, otherwise the default button.
class ORV_TerminalResponder : public ORV_MessageResponder {
 public:
  explicit ORV_TerminalResponder(bool assumeYes = false) : m_AssumeYes(assumeYes) {}
  void SetAssumeYes(bool yes) { m_AssumeYes = yes; }
  int Respond(const ORV_Message& message) override;

 private:
  bool m_AssumeYes;
};

// For tests: answers from a script in order (the default answer once the script
// is used up) and records every message shown.
class ORV_ScriptedResponder : public ORV_MessageResponder {
 public:
  explicit ORV_ScriptedResponder(std::vector<int> answers = {}) : m_Answers(std::move(answers)) {}
  int Respond(const ORV_Message& message) override;
  const std::vector<ORV_Message>& Messages() const { return m_Messages; }
  void Clear() { m_Messages.clear(); }

 private:
  std::vector<int> m_Answers;
  size_t m_Next = 0;
  std::vector<ORV_Message> m_Messages;
};

// Installs a responder for the lifetime of the scope and restores the previous one.
class ORV_ScopedResponder {
 public:
  explicit ORV_ScopedResponder(ORV_MessageResponder* responder) : m_Previous(Orv_SetMessageResponder(responder)) {}
  ~ORV_ScopedResponder() { Orv_SetMessageResponder(m_Previous); }
  ORV_ScopedResponder(const ORV_ScopedResponder&) = delete;
  ORV_ScopedResponder& operator=(const ORV_ScopedResponder&) = delete;

 private:
  ORV_MessageResponder* m_Previous;
};
