#pragma once
// ORV_AppResponder: how the command line answers the system's messages.
// Questions (any button set but OK alone) go to the asker when one is set
// (a Qt message box with --window) and otherwise to the terminal responder,
// which prompts on a terminal and otherwise prints the question with the
// answer it takes (Yes with --yes). Plain messages are kept instead of printed: a
// command that fails names the latest of them in its one error line, and one
// that succeeds prints each as a note. Every kept message is one line, its
// line breaks turned into spaces and its length bounded.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Orv_MessageBox.h"

class ORV_AppResponder : public ORV_MessageResponder {
 public:
  static constexpr size_t ORV_MAX_MESSAGE = 400;

  explicit ORV_AppResponder(bool assumeYes) : m_Terminal(assumeYes) {}
  int Respond(const ORV_Message& message) override;
  // Who answers questions instead of the terminal; null: the terminal. The
  // caller keeps ownership.
  void SetAsker(ORV_MessageResponder* asker) { m_Asker = asker; }

  const std::vector<std::string>& Messages() const { return m_Messages; }
  // The latest kept message, or empty.
  std::string Latest() const { return m_Messages.empty() ? std::string() : m_Messages.back(); }
  // Prints every kept message as "orvane: note: ..." and forgets them.
  void PrintNotes(FILE* out);

  // text on one line: line breaks and tabs as single spaces, cut to max.
  static std::string OneLine(const std::string& text, size_t max = ORV_MAX_MESSAGE);

 private:
  ORV_TerminalResponder m_Terminal;
  ORV_MessageResponder* m_Asker = nullptr;
  std::vector<std::string> m_Messages;
};
