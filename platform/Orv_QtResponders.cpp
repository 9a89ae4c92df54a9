/*
 * Answers the platform's questions with modal Qt dialogs, each call blocking until the user has
 * finished. For a message box, the style bits select an icon and a table of buttons, and the same
 * table turns the clicked button back into the platform's answer. File requests have their filters
 * rewritten into Qt's form first, and a cancelled file or folder dialog answers with an empty
 * string.
 */
#include "platform/Orv_QtResponders.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "platform/Orv_QtDialog.h"

namespace {

// Ties a Qt button to the platform answer it stands for, so that adding buttons and reading the
// click cannot disagree.
struct Choice {
  QMessageBox::StandardButton button;
  int answer;
};

// The buttons of a style, in order.
std::vector<Choice> Choices(unsigned int style) {
  switch (style & ORV_MB_BUTTONMASK) {
    case ORV_MB_OKCANCEL: return {{QMessageBox::Ok, ORV_IDOK}, {QMessageBox::Cancel, ORV_IDCANCEL}};
    case ORV_MB_YESNOCANCEL:
      return {{QMessageBox::Yes, ORV_IDYES}, {QMessageBox::No, ORV_IDNO}, {QMessageBox::Cancel, ORV_IDCANCEL}};
    case ORV_MB_YESNO: return {{QMessageBox::Yes, ORV_IDYES}, {QMessageBox::No, ORV_IDNO}};
    // A button style not listed above still gets OK, so the table is never empty.
    default: return {{QMessageBox::Ok, ORV_IDOK}};
  }
}

QMessageBox::Icon Icon(unsigned int style) {
  switch (style & ORV_MB_ICONMASK) {
    case ORV_MB_ICONERROR: return QMessageBox::Critical;
    case ORV_MB_ICONQUESTION: return QMessageBox::Question;
    case ORV_MB_ICONWARNING: return QMessageBox::Warning;
    case ORV_MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int ORV_QtMessageResponder::Respond(const ORV_Message& message) {
  QMessageBox box(Icon(message.style), QString::fromStdString(message.caption), QString::fromStdString(message.text),
                  QMessageBox::NoButton, Orv_QtWidget(message.owner));
  const std::vector<Choice> choices = Choices(message.style);
  for (const Choice& choice : choices) box.addButton(choice.button);
  const int defaultAnswer = Orv_DefaultAnswer(message.style);
  // The default is matched by answer, not by position; if no button of the style has that answer,
  // none is set here.
  for (const Choice& choice : choices)
    if (choice.answer == defaultAnswer) box.setDefaultButton(choice.button);
  const int clicked = box.exec();
  for (const Choice& choice : choices)
    if (choice.button == clicked) return choice.answer;
  // The close box: Cancel where there is one, otherwise the default.
  for (const Choice& choice : choices)
    if (choice.answer == ORV_IDCANCEL) return ORV_IDCANCEL;
  return defaultAnswer;
}

// For example, "Text files (*.txt)" with the pattern entry "*.txt;*.log" is cut to "Text files",
// the entry becomes "*.txt *.log", and the result is "Text files (*.txt *.log)". An empty
// description is replaced by the patterns themselves.
std::vector<std::string> Orv_QtNameFilters(const std::vector<ORV_FileFilter>& filters) {
  std::vector<std::string> result;
  for (const ORV_FileFilter& filter : filters) {
    std::string description = filter.description;
    // Searching from the end removes only the last bracket: "Maps (old) (*.map)" keeps "Maps
    // (old)". A bracket that does not close the text is left in place.
    const size_t open = description.rfind('(');
    if (open != std::string::npos && description.back() == ')') description.erase(open);
    while (!description.empty() && description.back() == ' ') description.pop_back();
    std::string patterns;
    for (const std::string& entry : filter.patterns) {
      // Qt separates the patterns of one filter with blanks, so semicolons inside an entry become
      // blanks too.
      for (char c : entry) patterns += c == ';' ? ' ' : c;
      patterns += ' ';
    }
    if (!patterns.empty()) patterns.pop_back();
    result.push_back((description.empty() ? patterns : description) + " (" + patterns + ")");
  }
  return result;
}

std::string ORV_QtFileDialogs::BrowseFile(const ORV_FileRequest& request) {
  QStringList nameFilters;
  for (const std::string& filter : Orv_QtNameFilters(request.filters)) nameFilters << QString::fromStdString(filter);
  QFileDialog dialog(Orv_QtWidget(request.owner), QString::fromStdString(request.title),
                     QString::fromStdString(request.initialDirectory));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening insists on one existing file, so at
  // most one path comes back.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
  if (!request.initialFile.empty()) dialog.selectFile(QString::fromStdString(request.initialFile));
  // The dialog asks before a chosen file is replaced.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

std::string ORV_QtFileDialogs::BrowseFolder(ORV_WindowHandle owner, const std::string& title,
                                            const std::string& start) {
  return QFileDialog::getExistingDirectory(Orv_QtWidget(owner), QString::fromStdString(title),
                                           QString::fromStdString(start))
      .toStdString();
}
