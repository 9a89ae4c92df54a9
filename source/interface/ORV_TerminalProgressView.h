#pragma once
// A progress view on a text stream (standard error on the command line).
//
// The dialog's state becomes one line: for the radiosity dialog the status,
// steps, completion, elapsed time and source object; for the small progress
// dialog its two titles and the bar's percentage. On a terminal the line is
// rewritten in place ("\r", padded over the previous text, cut to the
// terminal's width) at most every ORV_INPLACE_INTERVAL ms, at once when the
// status changes, and ended with a newline when the dialog closes. On a plain
// stream (a log, a pipe) a line is printed when a status (the radiosity
// dialog's status line, the small dialog's first title) appears that the
// dialog has not shown before, otherwise at most every ORV_PLAIN_INTERVAL ms,
// and once more with the final state when the dialog closes; so a long
// calculation writes a few dozen lines, not one per step. Quiet views print
// nothing but keep the state (check boxes still answer).
//
// The view has no window: GetWindow is null and nothing sends it commands.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "interface/ORV_ProgressView.h"

class ORV_TerminalProgressView : public ORV_ProgressView {
 public:
  static constexpr long ORV_INPLACE_INTERVAL = 100;
  static constexpr long ORV_PLAIN_INTERVAL = 1000;
  // Distinct statuses remembered per dialog; later new ones are throttled.
  static constexpr size_t ORV_MAX_SEEN_STATUS = 32;

  // Millisecond clock used for the throttling (Orv_Clock when empty).
  using ClockFunction = std::function<long()>;

  // out: the stream written to (not owned, never closed). isTerminal: rewrite
  // in place instead of printing lines. width: columns of the terminal, 0 to
  // ask the terminal (80 when it cannot tell).
  ORV_TerminalProgressView(FILE* out, bool isTerminal, bool quiet = false, int width = 0, ClockFunction clock = {});
  ~ORV_TerminalProgressView() override;

  bool Open(int dialogId, const char* caption, ORV_WindowHandle owner, ORV_ProgressViewListener* listener) override;
  void Close() override;
  ORV_WindowHandle GetWindow() const override { return nullptr; }

  void SetItemText(int id, const char* text) override;
  void EnableItem(int id, bool enable) override;
  void SetItemChecked(int id, bool checked) override;
  bool IsItemChecked(int id) const override;
  void SetComboSelection(int id, int index) override;
  int GetComboSelection(int id) const override;
  void SetProgressRange(int id, int low, int high) override;
  void SetProgressPos(int id, int pos) override;

  // The line as it would be printed now (empty while closed).
  std::string ComposeLine() const;

 private:
  struct Item {
    std::string text;
    bool checked = false;
    int selection = 0;
  };

  const std::string& Text(int id) const;
  std::string StatusKey() const;
  int Percent() const;
  long Now() const;
  void Changed();
  void Show(const std::string& line);

  FILE* m_Out;
  bool m_IsTerminal;
  bool m_Quiet;
  int m_Width;
  ClockFunction m_Clock;

  bool m_Open = false;
  int m_DialogId = 0;
  std::string m_Caption;
  std::map<int, Item> m_Items;
  int m_Low = 0, m_High = 100, m_Pos = 0;

  std::string m_LastLine;   // the last line written
  std::string m_LastKey;    // its status
  size_t m_LastLength = 0;  // characters of the in-place line on screen
  long m_LastWrite = 0;     // clock of the last write
  bool m_Written = false;   // something was written since Open
  std::set<std::string> m_SeenStatus;
};

// Makes terminal views for both progress dialogs, all writing to one stream.
class ORV_TerminalProgressViewFactory : public ORV_ProgressViewFactory {
 public:
  ORV_TerminalProgressViewFactory(FILE* out, bool isTerminal, bool quiet = false)
      : m_Out(out), m_IsTerminal(isTerminal), m_Quiet(quiet) {}
  // Standard error, in place when it is a terminal.
  static std::unique_ptr<ORV_TerminalProgressViewFactory> ForStandardError(bool quiet);
  static bool IsTerminal(FILE* stream);

  void SetQuiet(bool quiet) { m_Quiet = quiet; }
  std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) override;

 private:
  FILE* m_Out;
  bool m_IsTerminal;
  bool m_Quiet;
};
