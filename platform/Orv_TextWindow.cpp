/*
 * Passes each text window call to the presenter installed at that moment. The terminal presenter
 * is a static object here and stands in when none is installed, so the pointer is never null.
 */
#include "platform/Orv_TextWindow.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_PresenterLock;
ORV_TerminalTextWindows g_Terminal;
ORV_TextWindowPresenter* g_Presenter = &g_Terminal;

// The lock covers only the read of the pointer, so a presenter may install another one while it
// runs.
ORV_TextWindowPresenter* Presenter() {
  std::lock_guard<std::mutex> hold(g_PresenterLock);
  return g_Presenter;
}

}  // namespace

void Orv_OpenTextWindow(const std::string& caption, const std::string& text) { Presenter()->Open(caption, text); }
void Orv_UpdateTextWindow(const std::string& caption, const std::string& text) { Presenter()->Update(caption, text); }
void Orv_CloseTextWindow(const std::string& caption) { Presenter()->Close(caption); }

ORV_TextWindowPresenter* Orv_SetTextWindowPresenter(ORV_TextWindowPresenter* presenter) {
  std::lock_guard<std::mutex> hold(g_PresenterLock);
  ORV_TextWindowPresenter* previous = g_Presenter;
  g_Presenter = presenter ? presenter : &g_Terminal;
  // The default is reported as null, and passing null back restores it.
  return previous == &g_Terminal ? nullptr : previous;
}

void ORV_TerminalTextWindows::Open(const std::string& caption, const std::string& text) {
  std::string out = caption + "\n";
  for (char c : text)
    if (c != '\r') out += c;
  // The newline after the caption means out is never empty, so back() is valid.
  if (out.back() != '\n') out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void ORV_RecordingTextWindows::Open(const std::string& caption, const std::string& text) {
  // Opening a caption again replaces its text but adds another entry to m_Openings.
  m_Open[caption] = text;
  m_Openings.push_back(caption);
}

void ORV_RecordingTextWindows::Update(const std::string& caption, const std::string& text) {
  auto it = m_Open.find(caption);
  if (it != m_Open.end()) it->second = text;
}
