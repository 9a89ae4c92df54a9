/*
 * Sorts the system's messages into questions, passed on for an answer, and plain notes, which
 * OneLine flattens and which stay kept until PrintNotes prints and clears them.
 */
#include "apps/orvane/ORV_AppResponder.h"

int ORV_AppResponder::Respond(const ORV_Message& message) {
  if ((message.style & ORV_MB_BUTTONMASK) != ORV_MB_OK)
    return m_Asker ? m_Asker->Respond(message) : m_Terminal.Respond(message);
  m_Messages.push_back(OneLine(message.text));
  return ORV_IDOK;
}

void ORV_AppResponder::PrintNotes(FILE* out) {
  for (const std::string& m : m_Messages) std::fprintf(out, "orvane: note: %s\n", m.c_str());
  m_Messages.clear();
}

std::string ORV_AppResponder::OneLine(const std::string& text, size_t max) {
  std::string line;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      // The space is only noted here and written before a later character, so breaks at either end
      // vanish and several in a row give one.
      space = !line.empty();
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) continue;
    if (space) line += ' ';
    space = false;
    line += c;
    if (line.size() >= max) {
      line.resize(max);
      line += "...";
      break;
    }
  }
  return line;
}
