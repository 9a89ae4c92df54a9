#include "interface/ORV_TerminalProgressView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Orv_Clock.h"

namespace {

constexpr const char* kSeparator = " | ";
constexpr const char* kNone = "[None]";
constexpr int kDefaultWidth = 80;

int TerminalWidth(FILE* out) {
  struct winsize size {};
  if (out && ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

void Append(std::string& line, const std::string& label, const std::string& text) {
  if (text.empty()) return;
  if (!line.empty()) line += kSeparator;
  line += label;
  line += text;
}

}  // namespace

ORV_TerminalProgressView::ORV_TerminalProgressView(FILE* out, bool isTerminal, bool quiet, int width,
                                                   ClockFunction clock)
    : m_Out(out), m_IsTerminal(isTerminal), m_Quiet(quiet), m_Clock(std::move(clock)) {
  m_Width = width > 0 ? width : (isTerminal ? TerminalWidth(out) : kDefaultWidth);
}

ORV_TerminalProgressView::~ORV_TerminalProgressView() { Close(); }

bool ORV_TerminalProgressView::Open(int dialogId, const char* caption, ORV_WindowHandle, ORV_ProgressViewListener*) {
  Close();
  m_Open = true;
  m_DialogId = dialogId;
  m_Caption = caption ? caption : "";
  m_LastWrite = Now();
  return true;
}

void ORV_TerminalProgressView::Close() {
  if (!m_Open) return;
  if (!m_Quiet && m_Out) {
    // The final state, even when the throttle held it back.
    const std::string line = ComposeLine();
    if (!line.empty() && (!m_Written || line != m_LastLine)) Show(line);
    if (m_IsTerminal && m_Written) {
      fputc('\n', m_Out);
      fflush(m_Out);
    }
  }
  m_Open = false;
  m_Items.clear();
  m_Low = 0;
  m_High = 100;
  m_Pos = 0;
  m_LastLine.clear();
  m_LastKey.clear();
  m_LastLength = 0;
  m_Written = false;
  m_SeenStatus.clear();
}

void ORV_TerminalProgressView::SetItemText(int id, const char* text) {
  m_Items[id].text = text ? text : "";
  Changed();
}

void ORV_TerminalProgressView::EnableItem(int, bool) {}

void ORV_TerminalProgressView::SetItemChecked(int id, bool checked) { m_Items[id].checked = checked; }

bool ORV_TerminalProgressView::IsItemChecked(int id) const {
  auto it = m_Items.find(id);
  return it != m_Items.end() && it->second.checked;
}

void ORV_TerminalProgressView::SetComboSelection(int id, int index) { m_Items[id].selection = index; }

int ORV_TerminalProgressView::GetComboSelection(int id) const {
  auto it = m_Items.find(id);
  return it != m_Items.end() ? it->second.selection : 0;
}

void ORV_TerminalProgressView::SetProgressRange(int, int low, int high) {
  m_Low = low;
  m_High = high;
  Changed();
}

void ORV_TerminalProgressView::SetProgressPos(int, int pos) {
  m_Pos = pos;
  Changed();
}

const std::string& ORV_TerminalProgressView::Text(int id) const {
  static const std::string empty;
  auto it = m_Items.find(id);
  return it != m_Items.end() ? it->second.text : empty;
}

int ORV_TerminalProgressView::Percent() const {
  if (m_High <= m_Low) return 0;
  const long long percent = (static_cast<long long>(m_Pos) - m_Low) * 100 / (static_cast<long long>(m_High) - m_Low);
  return static_cast<int>(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}

std::string ORV_TerminalProgressView::StatusKey() const {
  if (m_DialogId == ORV_IDD_RADPROGRESS) return Text(ORV_IDC_RAD_STATUS);
  // The second title is detail (a file name, a frame) of the first.
  if (m_DialogId == ORV_IDD_PROGRESS) return Text(ORV_IDC_PROGRESS_TITLE1);
  return m_Caption;
}

std::string ORV_TerminalProgressView::ComposeLine() const {
  std::string line;
  if (!m_Open) return line;
  if (m_DialogId == ORV_IDD_RADPROGRESS) {
    Append(line, "", Text(ORV_IDC_RAD_STATUS));
    Append(line, "Step ", Text(ORV_IDC_RAD_STEPS));
    Append(line, "Completion ", Text(ORV_IDC_RAD_COMPLETION));
    Append(line, "Time ", Text(ORV_IDC_RAD_ELAPSED));
    const std::string& object = Text(ORV_IDC_RAD_SOURCEOBJECT);
    if (!object.empty() && object != kNone) {
      std::string source = object;
      const std::string& patch = Text(ORV_IDC_RAD_SOURCEPATCH);
      if (!patch.empty() && patch != kNone) source += " #" + patch;
      Append(line, "Source ", source);
    }
  } else if (m_DialogId == ORV_IDD_PROGRESS) {
    // A bare percentage says nothing; the line starts with a title.
    if (Text(ORV_IDC_PROGRESS_TITLE1).empty() && Text(ORV_IDC_PROGRESS_TITLE2).empty()) return line;
    Append(line, "", Text(ORV_IDC_PROGRESS_TITLE1));
    Append(line, "", Text(ORV_IDC_PROGRESS_TITLE2));
    Append(line, "", std::to_string(Percent()) + "%");
  } else {
    Append(line, "", m_Caption);
    for (const auto& [id, item] : m_Items) Append(line, "", item.text);
  }
  return line;
}

long ORV_TerminalProgressView::Now() const { return m_Clock ? m_Clock() : Orv_Clock(); }

void ORV_TerminalProgressView::Changed() {
  if (!m_Open || m_Quiet || !m_Out) return;
  const std::string line = ComposeLine();
  if (line.empty() || (m_Written && line == m_LastLine)) return;
  const std::string key = StatusKey();
  const long elapsed = Now() - m_LastWrite;
  if (m_IsTerminal) {
    if (!m_Written || key != m_LastKey || elapsed >= ORV_INPLACE_INTERVAL) Show(line);
    return;
  }
  // A status not shown before marks a new phase and is logged at once (the
  // set is bounded, so statuses made from changing text cannot flood); any
  // other change waits for the interval since the last line or the opening,
  // so the texts a dialog sets while it opens arrive as one line.
  const bool fresh = !key.empty() && !m_SeenStatus.count(key) && m_SeenStatus.size() < ORV_MAX_SEEN_STATUS;
  if (fresh || elapsed >= ORV_PLAIN_INTERVAL) Show(line);
}

void ORV_TerminalProgressView::Show(const std::string& line) {
  if (m_IsTerminal) {
    // Cut to the width so the line never wraps (a wrapped line cannot be
    // rewritten with "\r"), and blank what is left of a longer previous one;
    // the first line of a view blanks the whole width, since another view may
    // have left its line there.
    std::string text = line;
    const size_t columns = m_Width > 1 ? static_cast<size_t>(m_Width - 1) : 1;
    if (text.size() > columns) text.resize(columns);
    const size_t shown = text.size();
    const size_t cover = m_Written ? m_LastLength : columns;
    if (shown < cover) text.append(cover - shown, ' ');
    fputc('\r', m_Out);
    fputs(text.c_str(), m_Out);
    m_LastLength = shown;
  } else {
    fputs(line.c_str(), m_Out);
    fputc('\n', m_Out);
  }
  fflush(m_Out);
  m_LastLine = line;
  m_LastKey = StatusKey();
  if (m_SeenStatus.size() < ORV_MAX_SEEN_STATUS) m_SeenStatus.insert(m_LastKey);
  m_LastWrite = Now();
  m_Written = true;
}

std::unique_ptr<ORV_TerminalProgressViewFactory> ORV_TerminalProgressViewFactory::ForStandardError(bool quiet) {
  return std::make_unique<ORV_TerminalProgressViewFactory>(stderr, IsTerminal(stderr), quiet);
}

bool ORV_TerminalProgressViewFactory::IsTerminal(FILE* stream) { return stream && isatty(fileno(stream)) == 1; }

std::unique_ptr<ORV_ProgressView> ORV_TerminalProgressViewFactory::CreateView(int) {
  return std::make_unique<ORV_TerminalProgressView>(m_Out, m_IsTerminal, m_Quiet);
}
