/*
 * Shows rollup pages as a column of title buttons and dialog bodies inside a scroll area, and
 * passes separate dialogs on to ORV_QtDialog. m_Pages keeps the pages in display order and owns
 * their dialogs, while the column widget is the parent of the buttons. A button's checked state is
 * the one record of whether its page is open: clicks and SetPageOpen both change it, and its
 * toggled signal shows or hides the body. Adding, deleting or toggling a page ends in Relayout, so
 * the scroll range follows.
 */
#include "platform/Orv_QtCommandPanel.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A page's handler sees the Qt dialog as a page.
ORV_DialogHandler AsDialogHandler(ORV_DialogPageHandler handler) {
  // An empty page handler answers false for every message, which leaves the dialog to its default
  // handling.
  return [handler = std::move(handler)](ORV_QtDialog& dialog, const ORV_DialogMessage& message) {
    return handler ? handler(dialog, message) : false;
  };
}

}  // namespace

ORV_QtCommandPanel::ORV_QtCommandPanel(QWidget* parent)
    : m_Scroll(new QScrollArea(parent)), m_Column(new QWidget), m_Layout(new QVBoxLayout(m_Column)) {
  m_Layout->setContentsMargins(2, 2, 2, 2);
  m_Layout->setSpacing(2);
  // The stretch stays the last layout item and takes up the spare height, so a few pages sit
  // together at the top.
  m_Layout->addStretch(1);
  m_Scroll->setWidget(m_Column);
  m_Scroll->setWidgetResizable(true);
  m_Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The loop looks at m_Pages afresh each time, because a dialog's Destroy message may delete
// further pages.
ORV_QtCommandPanel::~ORV_QtCommandPanel() {
  while (!m_Pages.empty()) DeleteRollupPage(m_Pages.back().dialog.get());
  delete m_Scroll.data();
}

QWidget* ORV_QtCommandPanel::Widget() const { return m_Scroll; }

ORV_DialogPage* ORV_QtCommandPanel::AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                                  ORV_DialogPageHandler handler, int flags) {
  std::unique_ptr<ORV_QtDialog> made = ORV_QtDialog::Create(dialog, nullptr, AsDialogHandler(std::move(handler)));
  if (!made) return nullptr;
  auto* button = new QToolButton(m_Column);
  button->setText(QString::fromStdString(title));
  button->setCheckable(true);
  button->setChecked(flags != ORV_ROLLUP_CLOSED);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QWidget* body = made->Widget();
  // The dialog was built as a window without an owner; the Qt::Widget flag makes it a plain child
  // of the column.
  body->setParent(m_Column, Qt::Widget);
  body->setVisible(flags != ORV_ROLLUP_CLOSED);
  // With two pages the layout holds five items (two buttons, two bodies, the stretch), so at is 4
  // and the new button and body become items 4 and 5.
  const int at = m_Layout->count() - 1;  // before the stretch
  m_Layout->insertWidget(at, button);
  m_Layout->insertWidget(at + 1, body);
  // The body is the context object, so the connection ends with it and a later toggle cannot reach
  // a deleted body.
  QObject::connect(button, &QToolButton::toggled, body, [this, body](bool open) {
    body->setVisible(open);
    Relayout();
  });
  ORV_QtDialog* page = made.get();
  m_Pages.push_back({std::move(made), button});
  Relayout();
  return page;
}

void ORV_QtCommandPanel::DeleteRollupPage(ORV_DialogPage* page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  // The dialog's Destroy may delete other pages: take this one out first.
  Page taken = std::move(m_Pages[size_t(index)]);
  m_Pages.erase(m_Pages.begin() + index);
  delete taken.title;
  taken.dialog.reset();
  Relayout();
}

ORV_DialogPage* ORV_QtCommandPanel::GetPage(int index) const {
  return ValidIndex(index) ? m_Pages[size_t(index)].dialog.get() : nullptr;
}

int ORV_QtCommandPanel::GetPageIndex(const ORV_DialogPage* page) const {
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (page && m_Pages[i].dialog.get() == page) return int(i);
  return -1;
}

std::string ORV_QtCommandPanel::GetPageTitle(int index) const {
  return ValidIndex(index) ? m_Pages[size_t(index)].title->text().toStdString() : std::string();
}

void ORV_QtCommandPanel::SetPageOpen(int index, bool open) {
  if (ValidIndex(index)) m_Pages[size_t(index)].title->setChecked(open);
}

bool ORV_QtCommandPanel::IsPageOpen(int index) const {
  return ValidIndex(index) && m_Pages[size_t(index)].title->isChecked();
}

void ORV_QtCommandPanel::SetScrollPos(int pixels) { m_Scroll->verticalScrollBar()->setValue(pixels); }

int ORV_QtCommandPanel::GetScrollPos() const { return m_Scroll->verticalScrollBar()->value(); }

int ORV_QtCommandPanel::GetScrollRange() const { return m_Scroll->verticalScrollBar()->maximum(); }

void ORV_QtCommandPanel::Relayout() {
  m_Layout->activate();
  m_Column->adjustSize();
  m_Scroll->widget()->updateGeometry();
  // Delivers the pending layout request now, not on the next pass of the event loop, so a scroll
  // position set right afterwards meets the new range.
  QApplication::sendPostedEvents(m_Column, QEvent::LayoutRequest);
}

std::unique_ptr<ORV_DialogPage> ORV_QtCommandPanel::CreateDialog(const ORV_DialogTemplate& dialog,
                                                                 ORV_WindowHandle owner,
                                                                 ORV_DialogPageHandler handler) {
  return ORV_QtDialog::Create(dialog, owner, AsDialogHandler(std::move(handler)));
}

int ORV_QtCommandPanel::RunModalDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                       ORV_DialogPageHandler handler) {
  return ORV_QtDialog::RunModal(dialog, owner, AsDialogHandler(std::move(handler)));
}

void ORV_QtCommandPanel::ShowDialog(ORV_DialogPage& dialog, bool show) {
  if (auto* qt = dynamic_cast<ORV_QtDialog*>(&dialog)) qt->Show(show);
}

bool ORV_QtCommandPanel::IsDialogShown(const ORV_DialogPage& dialog) const {
  const auto* qt = dynamic_cast<const ORV_QtDialog*>(&dialog);
  return qt && qt->Widget()->isVisible();
}
