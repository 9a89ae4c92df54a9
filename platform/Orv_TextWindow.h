#pragma once
// Modeless windows that show a read-only text under a caption: the system
// log, the about box. A presenter shows them: standard output on a terminal
// (the default, which prints a text when its window opens), Qt windows in
// the desktop app, a recording presenter in tests. Windows are known by
// their caption.

#include <map>
#include <string>
#include <vector>

class ORV_TextWindowPresenter {
 public:
  virtual ~ORV_TextWindowPresenter() = default;
  virtual void Open(const std::string& caption, const std::string& text) = 0;
  // The text of an open window changed.
  virtual void Update(const std::string& caption, const std::string& text) = 0;
  virtual void Close(const std::string& caption) = 0;
};

void Orv_OpenTextWindow(const std::string& caption, const std::string& text);
void Orv_UpdateTextWindow(const std::string& caption, const std::string& text);
void Orv_CloseTextWindow(const std::string& caption);
// Installs the presenter every later call goes to and returns the previous
// one; null restores the terminal presenter. The caller keeps ownership.
ORV_TextWindowPresenter* Orv_SetTextWindowPresenter(ORV_TextWindowPresenter* presenter);

// Installs a presenter for the lifetime of the scope and restores the previous one.
class ORV_ScopedTextWindows {
 public:
  explicit ORV_ScopedTextWindows(ORV_TextWindowPresenter* presenter)
      : m_Previous(Orv_SetTextWindowPresenter(presenter)) {}
  ~ORV_ScopedTextWindows() { Orv_SetTextWindowPresenter(m_Previous); }
  ORV_ScopedTextWindows(const ORV_ScopedTextWindows&) = delete;
  ORV_ScopedTextWindows& operator=(const ORV_ScopedTextWindows&) = delete;

 private:
  ORV_TextWindowPresenter* m_Previous;
};

// Prints the caption and the text (line ends "\r\n" as "\n") on standard
// output when a window opens.
class ORV_TerminalTextWindows : public ORV_TextWindowPresenter {
 public:
  void Open(const std::string& caption, const std::string& text) override;
  void Update(const std::string&, const std::string&) override {}
  void Close(const std::string&) override {}
};

// For tests: the open windows with their texts, and every opening in order.
class ORV_RecordingTextWindows : public ORV_TextWindowPresenter {
 public:
  void Open(const std::string& caption, const std::string& text) override;
  void Update(const std::string& caption, const std::string& text) override;
  void Close(const std::string& caption) override { m_Open.erase(caption); }
  const std::map<std::string, std::string>& OpenWindows() const { return m_Open; }
  const std::vector<std::string>& Openings() const { return m_Openings; }

 private:
  std::map<std::string, std::string> m_Open;
  std::vector<std::string> m_Openings;
};
