/*
 * Sends each file request to the one installed chooser and tidies its answer. A global pointer,
 * guarded by a lock, names that chooser and is never null, because the terminal chooser stands in
 * when none is set. An empty name means cancelled throughout, so callers have a single case to
 * test.
 */
#include "platform/Orv_FileChooser.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <mutex>

namespace {

std::mutex g_ChooserLock;
ORV_TerminalFileChooser g_Terminal;
ORV_FileChooser* g_Chooser = &g_Terminal;

// The patterns of the filter ("a|*.x|b|*.y||" gives "*.x, *.y").
std::string Patterns(const std::string& filter) {
  std::string out;
  size_t start = 0;
  // Fields alternate from 0, so the odd ones are patterns; empty ones are skipped.
  for (int field = 0; start < filter.size(); ++field) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    if (field % 2 == 1 && bar > start) out += (out.empty() ? "" : ", ") + filter.substr(start, bar - start);
    start = bar + 1;
  }
  return out;
}

}  // namespace

std::string Orv_ChooseFile(const ORV_FileRequest& request) {
  ORV_FileChooser* chooser;
  {
    // The lock covers only the pointer read, so a prompt waiting for the user does not block
    // Orv_SetFileChooser. The chooser must therefore stay alive until its Choose returns.
    std::lock_guard<std::mutex> hold(g_ChooserLock);
    chooser = g_Chooser;
  }
  std::string name = chooser->Choose(request);
  if (name.size() > ORV_MAX_CHOSEN_PATH) return std::string();
  // The extension is appended as it stands, so it must bring its own dot: "scene" with ".x" gives
  // "scene.x".
  if (!name.empty() && !request.defaultExt.empty() && std::filesystem::path(name).extension().empty())
    name += request.defaultExt;
  return name;
}

ORV_FileChooser* Orv_SetFileChooser(ORV_FileChooser* chooser) {
  std::lock_guard<std::mutex> hold(g_ChooserLock);
  ORV_FileChooser* previous = g_Chooser;
  g_Chooser = chooser ? chooser : &g_Terminal;
  // The built-in chooser is reported as null, which restores it when passed back in.
  return previous == &g_Terminal ? nullptr : previous;
}

std::string ORV_TerminalFileChooser::Choose(const ORV_FileRequest& request) {
  const char* what = request.save ? "Save as" : "Open";
  const std::string patterns = Patterns(request.filter);
  if (!isatty(STDIN_FILENO)) {
    std::cerr << what << " (" << patterns << "): no terminal to ask -> Cancel" << std::endl;
    return std::string();
  }
  std::cerr << what << " (" << patterns << ")";
  if (!request.initial.empty()) std::cerr << " [" << request.initial << "]";
  std::cerr << (request.initial.empty() ? ", empty to cancel: " : ", empty for that one: ") << std::flush;
  std::string line;
  if (!std::getline(std::cin, line)) return std::string();
  return line.empty() ? request.initial : line;
}

std::string ORV_ScriptedFileChooser::Choose(const ORV_FileRequest& request) {
  m_Requests.push_back(request);
  if (m_Answers.empty()) return std::string();
  std::string answer = m_Answers.front();
  m_Answers.pop_front();
  return answer;
}
