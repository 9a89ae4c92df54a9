#pragma once
// The open and save file dialogs behind one call. A chooser decides how the
// user picks the file: a prompt on a terminal (the default), the file
// dialogs of the desktop app, answers given in advance by a script or a test.
// Cancel and failure alike give an empty name.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct ORV_FileRequest {
  std::string initial;     // the file the dialog starts with (may be empty)
  std::string filter;      // "description|pattern|...|" pairs, closed by "|"
  std::string defaultExt;  // added to a name typed without extension (may be empty)
  bool save = false;       // a save dialog rather than an open dialog
};

class ORV_FileChooser {
 public:
  virtual ~ORV_FileChooser() = default;
  virtual std::string Choose(const ORV_FileRequest& request) = 0;
};

// Longest name a chooser hands on; longer answers count as cancelled.
inline constexpr size_t ORV_MAX_CHOSEN_PATH = 4096;

// The chosen file, or empty when cancelled.
std::string Orv_ChooseFile(const ORV_FileRequest& request);
// Installs the chooser every later request goes to and returns the previous
// one; null restores the terminal chooser. The caller keeps ownership.
ORV_FileChooser* Orv_SetFileChooser(ORV_FileChooser* chooser);

// Asks on the terminal, the initial file taken when the answer is empty.
// When standard input is not a terminal nobody can answer: the request is
// printed on standard error as cancelled.
class ORV_TerminalFileChooser : public ORV_FileChooser {
 public:
  std::string Choose(const ORV_FileRequest& request) override;
};

// Answers from a list in order, then cancels; keeps every request.
class ORV_ScriptedFileChooser : public ORV_FileChooser {
 public:
  explicit ORV_ScriptedFileChooser(std::vector<std::string> answers = {}) : m_Answers(answers.begin(), answers.end()) {}
  std::string Choose(const ORV_FileRequest& request) override;
  void Add(const std::string& answer) { m_Answers.push_back(answer); }
  size_t Pending() const { return m_Answers.size(); }
  const std::vector<ORV_FileRequest>& Requests() const { return m_Requests; }

 private:
  std::deque<std::string> m_Answers;
  std::vector<ORV_FileRequest> m_Requests;
};

// Installs a chooser for the lifetime of the scope and restores the previous one.
class ORV_ScopedFileChooser {
 public:
  explicit ORV_ScopedFileChooser(ORV_FileChooser* chooser) : m_Previous(Orv_SetFileChooser(chooser)) {}
  ~ORV_ScopedFileChooser() { Orv_SetFileChooser(m_Previous); }
  ORV_ScopedFileChooser(const ORV_ScopedFileChooser&) = delete;
  ORV_ScopedFileChooser& operator=(const ORV_ScopedFileChooser&) = delete;

 private:
  ORV_FileChooser* m_Previous;
};
