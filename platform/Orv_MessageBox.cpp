/*
 * Passes each message to the installed responder and returns the answer it picks. Orv_MessageBox
 * packs its arguments into an ORV_Message for g_Responder, which starts as the terminal responder
 * and is swapped under g_ResponderLock. ButtonsOf turns a style into the buttons on offer, and
 * both the default answer and the terminal prompt work from that set.
 */
#include "platform/Orv_MessageBox.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::mutex g_ResponderLock;
ORV_TerminalResponder g_Terminal;
ORV_MessageResponder* g_Responder = &g_Terminal;

struct ButtonSet {
  const char* prompt;
  int first;
  int second;
  int third;
};

// A zero id marks a button the set lacks; a button value not listed, such as 0x2, gets OK alone.
ButtonSet ButtonsOf(unsigned int style) {
  switch (style & ORV_MB_BUTTONMASK) {
    case ORV_MB_OKCANCEL: return {"[O]K/[C]ancel", ORV_IDOK, ORV_IDCANCEL, 0};
    case ORV_MB_YESNOCANCEL: return {"[Y]es/[N]o/[C]ancel", ORV_IDYES, ORV_IDNO, ORV_IDCANCEL};
    case ORV_MB_YESNO: return {"[Y]es/[N]o", ORV_IDYES, ORV_IDNO, 0};
    default: return {"[O]K", ORV_IDOK, 0, 0};
  }
}

const char* AnswerName(int answer) {
  switch (answer) {
    case ORV_IDOK: return "OK";
    case ORV_IDCANCEL: return "Cancel";
    case ORV_IDYES: return "Yes";
    case ORV_IDNO: return "No";
    default: return "?";
  }
}

bool Offers(const ButtonSet& set, int answer) {
  return answer != 0 && (set.first == answer || set.second == answer || set.third == answer);
}

}  // namespace

// Yes/No with ORV_MB_DEFBUTTON2 is 0x104: the mask leaves 0x4, so the second id, ORV_IDNO, is
// returned. A lone OK ignores the flag.
int Orv_DefaultAnswer(unsigned int style) {
  ButtonSet set = ButtonsOf(style);
  if ((style & ORV_MB_DEFBUTTON2) && set.second != 0) return set.second;
  return set.first;
}

int Orv_MessageBox(ORV_WindowHandle owner, const char* text, const char* caption, unsigned int style) {
  ORV_Message message;
  message.owner = owner;
  message.text = text ? text : "";
  message.caption = caption ? caption : "";
  message.style = style;
  ORV_MessageResponder* responder;
  {
    // Held only while the pointer is read, so a prompt waiting for its user does not block
    // Orv_SetMessageResponder. A replaced responder must outlive calls already under way.
    std::lock_guard<std::mutex> hold(g_ResponderLock);
    responder = g_Responder;
  }
  return responder->Respond(message);
}

ORV_MessageResponder* Orv_SetMessageResponder(ORV_MessageResponder* responder) {
  std::lock_guard<std::mutex> hold(g_ResponderLock);
  ORV_MessageResponder* previous = g_Responder;
  g_Responder = responder ? responder : &g_Terminal;
  // The built-in responder is reported as null, which restores it when passed back.
  return previous == &g_Terminal ? nullptr : previous;
}

int ORV_TerminalResponder::Respond(const ORV_Message& message) {
  ButtonSet set = ButtonsOf(message.style);
  bool question = set.second != 0;
  if (!question || m_AssumeYes || !isatty(STDIN_FILENO)) {
    int answer = Orv_DefaultAnswer(message.style);
    // OK/Cancel offers no Yes, so there the default stands.
    if (m_AssumeYes && Offers(set, ORV_IDYES)) answer = ORV_IDYES;
    std::cerr << message.caption << ": " << message.text;
    if (question) std::cerr << " -> " << AnswerName(answer);
    std::cerr << std::endl;
    return answer;
  }
  for (;;) {
    std::cerr << message.caption << ": " << message.text << "\n" << set.prompt << "? " << std::flush;
    std::string line;
    // End of input takes the default, as asking again would loop forever.
    if (!std::getline(std::cin, line)) return Orv_DefaultAnswer(message.style);
    char c = line.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    // An empty line or a letter not on offer repeats the question.
    int answer = c == 'y' ? ORV_IDYES : c == 'n' ? ORV_IDNO : c == 'o' ? ORV_IDOK : c == 'c' ? ORV_IDCANCEL : 0;
    if (Offers(set, answer)) return answer;
  }
}

int ORV_ScriptedResponder::Respond(const ORV_Message& message) {
  m_Messages.push_back(message);
  // Scripted answers are not checked against the message's buttons.
  if (m_Next < m_Answers.size()) return m_Answers[m_Next++];
  return Orv_DefaultAnswer(message.style);
}
