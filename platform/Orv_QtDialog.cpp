/*
 * Builds a Qt window from a dialog template and runs it through one message handler. Create checks
 * the template, Build makes the controls and connects their signals, and then the Init message
 * goes out. From there Qt events and control signals become messages that pass through Send; where
 * the handler declines a command, a key or a close, Default applies, which can end a modal dialog.
 * The program reaches controls by id through Item. Widgets are handed out as handles from a locked
 * registry, which forgets a widget when it is destroyed.
 */
#include "platform/Orv_QtDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/Orv_QtControls.h"
#include "platform/Orv_QtImageList.h"
#include "platform/Orv_WindowRepaint.h"

namespace {

// Widgets handed out as window handles; a handle that is not among them
// (stale, or no Qt window at all) maps to no widget instead of a bad pointer.
std::mutex g_HandlesLock;
// The addresses serve as keys to compare, and g_HandlesLock guards every access. Orv_QtHandle adds
// a widget; its destroyed signal takes it out.
std::set<const void*> g_Handles;

// Tells a combo box's dialog when the box gains and loses the keyboard
// focus, so that the dialog may stop the host's shortcuts while it types.
class ORV_FocusNotifier : public QObject {
 public:
  // Connect passes the watched combo box as the parent, so the notifier is deleted together with
  // it.
  ORV_FocusNotifier(QObject* parent, std::function<void(int)> command)
      : QObject(parent), m_Command(std::move(command)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) m_Command(ORV_NOTIFY_SETFOCUS);
    if (event->type() == QEvent::FocusOut) m_Command(ORV_NOTIFY_KILLFOCUS);
    // The base filter returns false, so the combo box still receives the focus event itself.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int)> m_Command;
};

int MouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    // A mouse move carries no button of its own, so it lands here and reports 0.
    default: return 0;
  }
}

}  // namespace

// The address is looked up before it is used as a widget, so a handle that has left the registry
// gives null and is not dereferenced.
QWidget* Orv_QtWidget(ORV_WindowHandle window) {
  const std::lock_guard<std::mutex> lock(g_HandlesLock);
  return g_Handles.count(window) ? reinterpret_cast<QWidget*>(window) : nullptr;
}

ORV_WindowHandle Orv_QtHandle(QWidget* widget) {
  if (!widget) return nullptr;
  {
    const std::lock_guard<std::mutex> lock(g_HandlesLock);
    // A further request for the same widget finds it in the set and returns here, so the destroyed
    // signal is connected only once.
    if (!g_Handles.insert(widget).second) return reinterpret_cast<ORV_WindowHandle>(widget);
  }
  // When destroyed is emitted, only the QObject part of the widget is left, so the captured
  // address is used as a key and not as a widget.
  QObject::connect(widget, &QObject::destroyed, [key = static_cast<const void*>(widget)] {
    const std::lock_guard<std::mutex> lock(g_HandlesLock);
    g_Handles.erase(key);
  });
  return reinterpret_cast<ORV_WindowHandle>(widget);
}

// The dialog window: turns Qt's events into the dialog's messages.
class ORV_QtDialogWidget : public QDialog {
 public:
  // Tracking makes MouseMove messages arrive while no button is held, too.
  ORV_QtDialogWidget(ORV_QtDialog& owner, QWidget* parent) : QDialog(parent), m_Owner(owner) { setMouseTracking(true); }

  // Filled by Build, without the controls that carry the static id; Item looks widgets up here.
  std::map<int, QWidget*> m_Items;
  std::map<int, int> m_Timers;  // dialog timer id -> Qt timer id

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape acts on release, through the KeyUp message; Return still
    // presses the default button.
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    // A key held down can produce repeated release events; dropping them leaves one KeyUp for the
    // real release.
    if (event->isAutoRepeat()) return;
    ORV_DialogMessage message{ORV_DialogMessageType::KeyUp, event->key()};
    // Send also returns true when the handler destroyed the dialog, so Default is not called on an
    // owner that is gone.
    if (!m_Owner.Send(message)) m_Owner.Default(message);
  }
  void closeEvent(QCloseEvent* event) override {
    // Qt must not close the window by itself: the handler decides, or Default does for a modal
    // dialog. A modeless dialog whose handler declines Close stays open.
    event->ignore();
    Close();
  }
  // Where QDialog itself would reject, the handler gets the same Close message as for the window's
  // close button.
  void reject() override { Close(); }
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    m_Owner.Send({ORV_DialogMessageType::Paint});
  }
  void mousePressEvent(QMouseEvent* event) override { Mouse(ORV_DialogMessageType::MouseDown, event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Mouse(ORV_DialogMessageType::MouseUp, event); }
  void mouseMoveEvent(QMouseEvent* event) override { Mouse(ORV_DialogMessageType::MouseMove, event); }
  void timerEvent(QTimerEvent* event) override {
    for (const auto& [id, qtId] : m_Timers)
      if (qtId == event->timerId()) {
        // The walk has to end after this Send: the handler may set or kill timers, which changes
        // the map being walked, or destroy the dialog.
        m_Owner.Send({ORV_DialogMessageType::Timer, id});
        return;
      }
    QDialog::timerEvent(event);
  }

 private:
  void Close() {
    const ORV_DialogMessage message{ORV_DialogMessageType::Close};
    if (!m_Owner.Send(message)) m_Owner.Default(message);
  }
  void Mouse(ORV_DialogMessageType type, QMouseEvent* event) {
    ORV_DialogMessage message{type};
    const QPoint at = event->position().toPoint();
    message.x = at.x();
    message.y = at.y();
    message.button = MouseButton(event->button());
    // The result is dropped because Default does nothing for mouse messages.
    m_Owner.Send(message);
  }

  ORV_QtDialog& m_Owner;
};

ORV_QtDialog::ORV_QtDialog(const ORV_DialogTemplate& dialog, ORV_DialogHandler handler)
    : m_Template(dialog), m_Handler(std::move(handler)) {}

std::unique_ptr<ORV_QtDialog> ORV_QtDialog::Create(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                                   ORV_DialogHandler handler, std::string* error) {
  std::string why;
  // The cast fails without an application and also with a plain QCoreApplication, which cannot
  // show widgets.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    why = "no Qt application runs, so no dialog can be shown";
  } else if (Orv_CheckDialogTemplate(dialog, why)) {
    std::unique_ptr<ORV_QtDialog> made(new ORV_QtDialog(dialog, std::move(handler)));
    // A null or stale owner handle gives a null parent, and the dialog becomes a window of its
    // own. Build has to run before Init goes out, so that the handler can already reach the
    // controls by id.
    made->Build(Orv_QtWidget(owner));
    made->Send({ORV_DialogMessageType::Init});
    return made;
  }
  if (error) *error = why;
  return nullptr;
}

// Blocks in exec until EndDialog calls done; the code passed there is the result, and -1 means
// that the dialog could not be created. m_Modal has to be set before exec, or Default would do
// nothing and EndDialog would not pass its code on. The dialog is deleted on return, after its
// handler has had the Destroy message.
int ORV_QtDialog::RunModal(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner, ORV_DialogHandler handler,
                           std::string* error) {
  std::unique_ptr<ORV_QtDialog> made = Create(dialog, owner, std::move(handler), error);
  if (!made) return -1;
  made->m_Modal = true;
  made->m_Widget->setModal(true);
  return made->m_Widget->exec();
}

// The order matters. Destroy goes out while the controls still work; then m_Destroying keeps back
// messages that taking down the window may cause, and clearing *m_Alive tells Send calls still on
// the stack that the dialog is gone.
ORV_QtDialog::~ORV_QtDialog() {
  Send({ORV_DialogMessageType::Destroy});
  m_Destroying = true;
  *m_Alive = false;
  // A window that waits for deleteLater outlives this object, so its timers must not fire into it
  // any more.
  for (const auto& timer : m_Widget->m_Timers) m_Widget->killTimer(timer.second);
  m_Widget->m_Timers.clear();
  Orv_RemoveRepaintHandler(Orv_QtHandle(m_Widget));
  // Destroyed from inside one of its own messages (a button's click), the
  // window goes once Qt has left the widget's code.
  if (m_InHandler > 0) {
    // The Send of Destroy has already counted itself out, so a count above zero means that an
    // outer message is still running.
    m_Widget->hide();
    m_Widget->deleteLater();
  } else {
    delete m_Widget;
  }
}

void ORV_QtDialog::Build(QWidget* owner) {
  m_Widget = new ORV_QtDialogWidget(*this, owner);
  m_Widget->setWindowTitle(QString::fromUtf8(m_Template.caption));
  // The unit conversion measures the window's own font, so the window has to exist before its size
  // is worked out.
  m_Widget->setFixedSize(UnitsToPixelsX(m_Template.cx), UnitsToPixelsY(m_Template.cy));
  // The system repaints its registered dialogs through the handle.
  Orv_SetRepaintHandler(Orv_QtHandle(m_Widget), [this] { Invalidate(); });
  QWidget* previous = nullptr;
  for (const ORV_DialogControl& control : m_Template) {
    QWidget* widget = MakeControl(control);
    const ORV_DialogRect& r = control.rect;
    widget->setGeometry(UnitsToPixelsX(r.x), UnitsToPixelsY(r.y), UnitsToPixelsX(r.cx), UnitsToPixelsY(r.cy));
    // TabOrder reads this property back to turn a widget into its control id.
    widget->setProperty("orvControlId", control.id);
    if (control.flags & ORV_CTL_DISABLED) widget->setEnabled(false);
    if (control.flags & ORV_CTL_BOLD) {
      QFont font = widget->font();
      font.setBold(true);
      font.setPixelSize(r.cy);
      widget->setFont(font);
    }
    if (control.flags & ORV_CTL_HIDDEN) widget->hide();
    // The tooltip field wins if it is set and the template has a loadString; otherwise the literal
    // tip is used, and a null tip sets nothing.
    const char* tip = control.tooltip && m_Template.loadString ? m_Template.loadString(control.tooltip) : control.tip;
    if (tip) widget->setToolTip(QString::fromUtf8(tip));
    // Controls with the static id stay out of the map, so Item cannot reach them. Should another
    // id occur twice, the later control takes the entry.
    if (control.id != ORV_IDC_STATIC) m_Widget->m_Items[control.id] = widget;
    // The template's order is the tab order.
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previous) QWidget::setTabOrder(previous, widget);
      previous = widget;
    }
    // Connected last, so filling and setting up the control in the steps above sends no Command.
    Connect(control, widget);
  }
}

namespace {

// A one-line edit, or a scrolled one of many lines.
QWidget* MakeEdit(const ORV_DialogControl& control, const QString& text, QWidget* parent) {
  if (control.flags & ORV_CTL_MULTILINE) {
    auto* lines = new QPlainTextEdit(text, parent);
    lines->setReadOnly(control.flags & ORV_CTL_READONLY);
    lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (control.flags & ORV_CTL_NOWRAP) lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    return lines;
  }
  auto* edit = new QLineEdit(text, parent);
  edit->setReadOnly(control.flags & ORV_CTL_READONLY);
  return edit;
}

}  // namespace

// The window is the parent of each control and deletes it with itself. The control type is not
// stored with the widget: Connect and the item methods recognise a control by its Qt class.
QWidget* ORV_QtDialog::MakeControl(const ORV_DialogControl& control) {
  const QString text = QString::fromUtf8(control.text ? control.text : "");
  QWidget* parent = m_Widget;
  switch (control.type) {
    case ORV_ControlClass::Static: {
      auto* label = new QLabel(text, parent);
      label->setWordWrap(true);
      return label;
    }
    case ORV_ControlClass::GroupBox: return new QGroupBox(text, parent);
    case ORV_ControlClass::Button:
    case ORV_ControlClass::DefButton: {
      auto* button = new QPushButton(text, parent);
      // Push buttons in a QDialog are auto-default and would take over the Return key when
      // focused; with that off, Return stays with the DefButton.
      button->setAutoDefault(false);
      button->setDefault(control.type == ORV_ControlClass::DefButton);
      return button;
    }
    case ORV_ControlClass::CheckBox: return new QCheckBox(text, parent);
    case ORV_ControlClass::RadioButton: return new QRadioButton(text, parent);
    case ORV_ControlClass::Edit: return MakeEdit(control, text, parent);
    case ORV_ControlClass::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(control.flags & ORV_CTL_MULTISELECT ? QAbstractItemView::ExtendedSelection
                                                                 : QAbstractItemView::SingleSelection);
      return list;
    }
    case ORV_ControlClass::ListView: {
      auto* view = new QTreeWidget(parent);
      view->setRootIsDecorated(false);
      // A new tree widget starts with one column; going back to zero lets AddColumn put the first
      // title at index 0.
      view->setColumnCount(0);
      view->setHeaderLabels({});
      return view;
    }
    case ORV_ControlClass::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(control.flags & ORV_CTL_EDITABLE);
      // The text holds one entry per line, so two lines give two entries. Splitting an empty text
      // would yield one blank entry, hence the test.
      if (!text.isEmpty()) combo->addItems(text.split('\n'));
      return combo;
    }
    case ORV_ControlClass::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      return bar;
    }
    case ORV_ControlClass::Picture: {
      auto* picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      return picture;
    }
    case ORV_ControlClass::Frame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      return frame;
    }
    case ORV_ControlClass::CustButton: {
      auto* button = new ORV_QtCustButton(parent);
      button->setText(text);
      button->SetCheckType(control.flags & ORV_CTL_CHECKTYPE);
      // The template names the released image, and the pressed one follows it: image 4 uses 4 and
      // 5. A negative number leaves the button with its text.
      if (control.image >= 0) button->SetImages(Orv_QtImage(control.image), Orv_QtImage(control.image + 1));
      return button;
    }
    case ORV_ControlClass::CustEdit: return new ORV_QtCustEdit(parent);
    case ORV_ControlClass::IntSpinner:
    case ORV_ControlClass::FloatSpinner: {
      auto* spinner = new ORV_QtSpinner(control.type == ORV_ControlClass::IntSpinner, parent);
      // Unless the template's high lies above its low, the spinner keeps Qt's default limits and
      // step.
      if (control.high > control.low) {
        spinner->SetLimits(control.low, control.high);
        spinner->SetStep(control.step);
      }
      return spinner;
    }
  }
  // A type outside the cases still gets a bare widget, so Build need not deal with null.
  return new QWidget(parent);
}

// Turns each control's signals into Command messages with its id; a command the handler declines
// goes on to Default. The window is the context object of the connections, so they end with it.
void ORV_QtDialog::Connect(const ORV_DialogControl& control, QWidget* widget) {
  const int id = control.id;
  if (id == ORV_IDC_STATIC) return;
  const auto command = [this, id](int notification) {
    ORV_DialogMessage message{ORV_DialogMessageType::Command, id, notification};
    if (!Send(message)) Default(message);
  };
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // Neither setChecked nor setDown emits clicked, so CheckItem causes no command.
    QObject::connect(button, &QAbstractButton::clicked, m_Widget, [command] { command(ORV_NOTIFY_CLICKED); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // activated reports a choice made by the user, not one made by the program, so SetSelection
    // needs no signal blocker for a combo box.
    QObject::connect(combo, &QComboBox::activated, m_Widget, [command] { command(ORV_NOTIFY_SELCHANGE); });
    combo->installEventFilter(new ORV_FocusNotifier(combo, command));
  } else if (auto* spinner = qobject_cast<ORV_QtSpinner*>(widget)) {
    // valueChanged also fires when the program changes the value, which is why SetSpinner and
    // SetSpinnerValue block the spinner's signals.
    QObject::connect(spinner, &QDoubleSpinBox::valueChanged, m_Widget, [command] { command(ORV_NOTIFY_CHANGE); });
    QObject::connect(spinner, &ORV_QtSpinner::ButtonDown, m_Widget, [command] { command(ORV_NOTIFY_BUTTONDOWN); });
    QObject::connect(spinner, &ORV_QtSpinner::ButtonUp, m_Widget, [command] { command(ORV_NOTIFY_BUTTONUP); });
    // editingFinished comes on Return and also when the field loses the focus, so a handler cannot
    // take this notification as proof of a key press.
    QObject::connect(spinner, &QAbstractSpinBox::editingFinished, m_Widget, [command] { command(ORV_NOTIFY_ENTER); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // setText does not emit textEdited, so SetItemText on a one-line edit stays silent.
    QObject::connect(edit, &QLineEdit::textEdited, m_Widget, [command] { command(ORV_NOTIFY_CHANGE); });
    QObject::connect(edit, &QLineEdit::returnPressed, m_Widget, [command] { command(ORV_NOTIFY_ENTER); });
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget); lines && !lines->isReadOnly()) {
    // textChanged does not tell the user from the program: a SetItemText that alters an editable
    // field of many lines reports a change as well.
    QObject::connect(lines, &QPlainTextEdit::textChanged, m_Widget, [command] { command(ORV_NOTIFY_CHANGE); });
  } else if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
    // Serves list boxes and list views alike. The selection model also emits for changes by the
    // program, so the selection setters block it.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, m_Widget,
                     [command] { command(ORV_NOTIFY_SELCHANGE); });
  }
}

// Runs the handler and tells whether it handled the message. Calls may nest, for example when a
// click handler calls Invalidate on the same dialog, and m_InHandler counts the depth for the
// destructor.
bool ORV_QtDialog::Send(const ORV_DialogMessage& message) {
  if (m_Destroying || !m_Handler) return false;
  // The handler may destroy this dialog: it runs from a copy, and once the
  // dialog is gone nothing of it is touched and the message counts as handled.
  const ORV_DialogHandler handler = m_Handler;
  // The flag is shared, so this copy can still be read after the dialog has released its own.
  const std::shared_ptr<bool> alive = m_Alive;
  ++m_InHandler;
  const bool handled = handler(*this, message);
  if (!*alive) return true;
  --m_InHandler;
  return handled;
}

// Acts for modal dialogs only. A Command from id 1 or 2 ends the dialog with that id, whatever its
// notification; Close and a released Escape both end it with 2.
void ORV_QtDialog::Default(const ORV_DialogMessage& message) {
  if (!m_Modal) return;
  const bool ends = (message.type == ORV_DialogMessageType::Command && (message.id == 1 || message.id == 2)) ||
                    message.type == ORV_DialogMessageType::Close ||
                    (message.type == ORV_DialogMessageType::KeyUp && message.id == Qt::Key_Escape);
  if (ends) EndDialog(message.type == ORV_DialogMessageType::Command ? message.id : 2);
}

ORV_WindowHandle ORV_QtDialog::Handle() const { return Orv_QtHandle(m_Widget); }

QWidget* ORV_QtDialog::Widget() const { return m_Widget; }

// Null for an unknown id. Callers can hand the result straight to qobject_cast, which maps null to
// null, so a wrong id and a wrong kind of control take the same path and the setters do nothing.
QWidget* ORV_QtDialog::Item(int id) const {
  const auto found = m_Widget->m_Items.find(id);
  return found == m_Widget->m_Items.end() ? nullptr : found->second;
}

ORV_WindowHandle ORV_QtDialog::ItemHandle(int id) const { return Orv_QtHandle(Item(id)); }

// Unlike update, repaint does not wait for the event loop. A Paint handler must not call this: on
// a hidden dialog the two would call each other without end.
void ORV_QtDialog::Invalidate() {
  // A hidden dialog (a closed rollup) paints nothing, yet its handler still
  // keeps the controls in step for when it shows again.
  if (m_Widget->isVisible())
    m_Widget->repaint();
  else
    Send({ORV_DialogMessageType::Paint});
}

std::string ORV_QtDialog::GetItemToolTip(int id) const {
  QWidget* widget = Item(id);
  return widget ? widget->toolTip().toStdString() : std::string();
}

bool ORV_QtDialog::IsCustButtonCheckType(int id) const {
  auto* button = qobject_cast<ORV_QtCustButton*>(Item(id));
  return button && button->IsCheckType();
}

// Starts at the template's first control that takes Tab focus and follows Qt's focus chain, a
// ring, back to that control. The result is thus the order Qt really uses, not a copy of the
// template's.
std::vector<int> ORV_QtDialog::TabOrder() const {
  std::vector<int> ids;
  QWidget* first = nullptr;
  for (const ORV_DialogControl& control : m_Template) {
    QWidget* widget = Item(control.id);
    if (widget && (widget->focusPolicy() & Qt::TabFocus)) {
      first = widget;
      break;
    }
  }
  if (!first) return ids;
  QWidget* at = first;
  do {
    // The ring also holds the window itself and inner parts such as a spin box's text field; only
    // direct children of the window count.
    if ((at->focusPolicy() & Qt::TabFocus) && at->parentWidget() == m_Widget) {
      bool ok = false;
      const int id = at->property("orvControlId").toInt(&ok);
      if (ok && id != ORV_IDC_STATIC) ids.push_back(id);
    }
    // Besides the return to first, the walk stops once it has collected more ids than the template
    // has controls.
    at = at->nextInFocusChain();
  } while (at && at != first && ids.size() <= m_Template.count);
  return ids;
}

void ORV_QtDialog::Show(bool show) {
  m_Widget->setVisible(show);
  // Headless platforms have no stacking order to change.
  if (show && QGuiApplication::platformName() != QLatin1String("offscreen")) m_Widget->raise();
}

// For a modal dialog done makes exec return the code to RunModal. A modeless one is merely hidden,
// the code goes unused, and the object stays with its owner, who can show it again.
void ORV_QtDialog::EndDialog(int code) {
  if (m_Modal) {
    m_Widget->done(code);
  } else {
    m_Widget->hide();
  }
}

void ORV_QtDialog::SetCaption(const std::string& caption) {
  m_Widget->setWindowTitle(QString::fromUtf8(caption.c_str()));
}

std::string ORV_QtDialog::GetCaption() const { return m_Widget->windowTitle().toStdString(); }

// Returns false for a control that is not a label and for data that does not decode as PNG; the
// earlier picture then stays.
bool ORV_QtDialog::SetItemImage(int id, const unsigned char* png, size_t size) {
  auto* label = qobject_cast<QLabel*>(Item(id));
  QPixmap pixmap;
  if (!label || !png || !pixmap.loadFromData(png, uint(size), "PNG")) return false;
  label->setPixmap(pixmap);
  return true;
}

bool ORV_QtDialog::SetItemText(int id, const std::string& text) {
  QWidget* widget = Item(id);
  const QString value = QString::fromUtf8(text.c_str());
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A label's text changes only when it differs: no needless repaint.
    if (label->text() != value) label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
    // Shown with the platform's line ends; the text keeps its own.
    if (lines->toPlainText() != QString(value).remove('\r')) lines->setPlainText(QString(value).remove('\r'));
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
    // Only an editable combo box takes free text. For a fixed one the result is false, and
    // SetSelection picks its entry.
    combo->setEditText(value);
  } else {
    return false;
  }
  return true;
}

// An unknown id and a control without a branch here, such as a spinner, give an empty string.
std::string ORV_QtDialog::GetItemText(int id) const {
  QWidget* widget = Item(id);
  QString text;
  if (auto* label = qobject_cast<QLabel*>(widget))
    text = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(widget))
    text = button->text();
  else if (auto* edit = qobject_cast<QLineEdit*>(widget))
    text = edit->text();
  else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
    text = lines->toPlainText();
  else if (auto* group = qobject_cast<QGroupBox*>(widget))
    text = group->title();
  else if (auto* combo = qobject_cast<QComboBox*>(widget))
    text = combo->currentText();
  return text.toStdString();
}

void ORV_QtDialog::EnableItem(int id, bool enable) {
  if (QWidget* widget = Item(id)) widget->setEnabled(enable);
}

bool ORV_QtDialog::IsItemEnabled(int id) const {
  QWidget* widget = Item(id);
  return widget && widget->isEnabled();
}

void ORV_QtDialog::ShowItem(int id, bool show) {
  if (QWidget* widget = Item(id)) widget->setVisible(show);
}

// isHidden reflects the control's own setting, so a control that is not hidden counts as visible
// even while the whole dialog is hidden.
bool ORV_QtDialog::IsItemVisible(int id) const {
  QWidget* widget = Item(id);
  return widget && !widget->isHidden();
}

// The general button test has to come last, since the other two kinds are QAbstractButtons as
// well. A plain push button is shown as held down instead of checked.
void ORV_QtDialog::CheckItem(int id, bool checked) {
  QWidget* widget = Item(id);
  if (auto* cust = qobject_cast<ORV_QtCustButton*>(widget)) {
    cust->SetPressed(checked);
  } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
    push->setDown(checked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
  }
}

bool ORV_QtDialog::IsItemChecked(int id) const {
  QWidget* widget = Item(id);
  if (auto* cust = qobject_cast<ORV_QtCustButton*>(widget)) return cust->IsPressed();
  if (auto* push = qobject_cast<QPushButton*>(widget)) return push->isDown();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->isChecked();
  return false;
}

// Returns the index of the new entry, or -1 for other controls; list views get their rows from
// AddRow.
int ORV_QtDialog::AddString(int id, const std::string& text) {
  QWidget* widget = Item(id);
  const QString value = QString::fromUtf8(text.c_str());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->addItem(value);
    return combo->count() - 1;
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    const QSignalBlocker quiet(list->selectionModel());
    list->addItem(value);
    return list->count() - 1;
  }
  return -1;
}

// Clearing a list view removes its rows but keeps its columns.
void ORV_QtDialog::ResetContent(int id) {
  QWidget* widget = Item(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    combo->clear();
  else if (auto* list = qobject_cast<QListWidget*>(widget))
    list->clear();
  else if (auto* view = qobject_cast<QTreeWidget*>(widget))
    view->clear();
}

// The -1 tells a wrong id or kind of control from an empty list, which gives 0.
int ORV_QtDialog::GetCount(int id) const {
  QWidget* widget = Item(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->count();
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
  if (auto* view = qobject_cast<QTreeWidget*>(widget)) return view->topLevelItemCount();
  return -1;
}

std::string ORV_QtDialog::GetString(int id, int index) const {
  QWidget* widget = Item(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    return index >= 0 && index < combo->count() ? combo->itemText(index).toStdString() : std::string();
  if (auto* list = qobject_cast<QListWidget*>(widget))
    if (QListWidgetItem* item = list->item(index)) return item->text().toStdString();
  return {};
}

void ORV_QtDialog::SetSelection(int id, int index) {
  QWidget* widget = Item(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An index out of range, such as -1, leaves the combo box without a current entry.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    const QSignalBlocker quiet(list->selectionModel());
    list->clearSelection();
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
  } else if (auto* view = qobject_cast<QTreeWidget*>(widget)) {
    const QSignalBlocker quiet(view->selectionModel());
    view->clearSelection();
    if (QTreeWidgetItem* item = view->topLevelItem(index)) view->setCurrentItem(item);
  }
}

int ORV_QtDialog::GetSelection(int id) const {
  QWidget* widget = Item(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
  // A list box can have a current row that is not selected, so the row counts only while it is
  // selected.
  if (auto* list = qobject_cast<QListWidget*>(widget))
    return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  if (auto* view = qobject_cast<QTreeWidget*>(widget))
    return view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1;
  return -1;
}

void ORV_QtDialog::SetItemSelected(int id, int index, bool selected) {
  if (auto* list = qobject_cast<QListWidget*>(Item(id)))
    if (QListWidgetItem* item = list->item(index)) {
      const QSignalBlocker quiet(list->selectionModel());
      item->setSelected(selected);
    }
}

// The rows come in ascending order; a control that is not a list box gives an empty vector.
std::vector<int> ORV_QtDialog::GetSelectedItems(int id) const {
  std::vector<int> rows;
  if (auto* list = qobject_cast<QListWidget*>(Item(id)))
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Appends at the right: the first call fills column 0, the next column 1. A width of zero or less
// keeps Qt's default.
void ORV_QtDialog::AddColumn(int id, const std::string& title, int widthPixels) {
  auto* view = qobject_cast<QTreeWidget*>(Item(id));
  if (!view) return;
  const int column = view->columnCount();
  view->setColumnCount(column + 1);
  view->headerItem()->setText(column, QString::fromUtf8(title.c_str()));
  if (widthPixels > 0) view->setColumnWidth(column, widthPixels);
}

int ORV_QtDialog::AddRow(int id, const std::vector<std::string>& cells) {
  auto* view = qobject_cast<QTreeWidget*>(Item(id));
  if (!view) return -1;
  // Given the view as its parent, the item appends itself as the last top-level row.
  auto* item = new QTreeWidgetItem(view);
  const int columns = view->columnCount();
  // Surplus cells are dropped and missing ones stay blank: three cells in a view of two columns
  // fill two. The columns therefore have to be added before the rows.
  for (int i = 0; i < columns && i < static_cast<int>(cells.size()); ++i)
    item->setText(i, QString::fromUtf8(cells[i].c_str()));
  return view->indexOfTopLevelItem(item);
}

void ORV_QtDialog::SetCell(int id, int row, int column, const std::string& text) {
  auto* view = qobject_cast<QTreeWidget*>(Item(id));
  QTreeWidgetItem* item = view ? view->topLevelItem(row) : nullptr;
  // topLevelItem gives null for a row out of range, but the column needs its own test.
  if (item && column >= 0 && column < view->columnCount()) item->setText(column, QString::fromUtf8(text.c_str()));
}

std::string ORV_QtDialog::GetCell(int id, int row, int column) const {
  auto* view = qobject_cast<QTreeWidget*>(Item(id));
  QTreeWidgetItem* item = view ? view->topLevelItem(row) : nullptr;
  return item && column >= 0 && column < view->columnCount() ? item->text(column).toStdString() : std::string();
}

void ORV_QtDialog::SetProgressRange(int id, int low, int high) {
  // Limits given in reverse are put in order: 100 and 0 become 0 to 100.
  if (auto* bar = qobject_cast<QProgressBar*>(Item(id))) bar->setRange(std::min(low, high), std::max(low, high));
}

void ORV_QtDialog::SetProgressPos(int id, int pos) {
  // Qt ignores a value outside the range, so it is clamped first: 120 in a range of 0 to 100 shows
  // 100 instead of leaving the bar where it was.
  if (auto* bar = qobject_cast<QProgressBar*>(Item(id))) bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
}

int ORV_QtDialog::GetProgressPos(int id) const {
  auto* bar = qobject_cast<QProgressBar*>(Item(id));
  return bar ? bar->value() : -1;
}

void ORV_QtDialog::SetSpinner(int id, double low, double high, double value, double step) {
  auto* spinner = qobject_cast<ORV_QtSpinner*>(Item(id));
  if (!spinner) return;
  const QSignalBlocker quiet(spinner);
  // The value has to come last, because Qt clamps it to the limits in force: in an old range of 0
  // to 10, a 50 meant for 0 to 100 would be cut to 10.
  spinner->SetLimits(low, high);
  spinner->SetStep(step);
  spinner->SetValue(value);
}

double ORV_QtDialog::GetSpinnerValue(int id) const {
  auto* spinner = qobject_cast<ORV_QtSpinner*>(Item(id));
  if (!spinner) return 0.0;
  return spinner->IsInteger() ? spinner->IntValue() : spinner->Value();
}

void ORV_QtDialog::SetSpinnerValue(int id, double value) {
  if (auto* spinner = qobject_cast<ORV_QtSpinner*>(Item(id))) {
    const QSignalBlocker quiet(spinner);
    spinner->SetValue(value);
  }
}

void ORV_QtDialog::SetupCustButton(int id, bool checkType, int upImage, int downImage) {
  auto* button = qobject_cast<ORV_QtCustButton*>(Item(id));
  if (!button) return;
  // The type comes before the images, since SetImages picks the icon by a pressed state that
  // depends on the type.
  button->SetCheckType(checkType);
  button->SetImages(Orv_QtImage(upImage), Orv_QtImage(downImage));
}

// Setting an id again replaces its running timer. The interval is at least 1, because Qt fires a
// timer of 0 on each pass of the event loop; a failed start, id 0, is not recorded.
void ORV_QtDialog::SetTimer(int timerId, int milliseconds) {
  KillTimer(timerId);
  const int qtId = m_Widget->startTimer(std::max(milliseconds, 1));
  if (qtId != 0) m_Widget->m_Timers[timerId] = qtId;
}

void ORV_QtDialog::KillTimer(int timerId) {
  const auto found = m_Widget->m_Timers.find(timerId);
  if (found == m_Widget->m_Timers.end()) return;
  m_Widget->killTimer(found->second);
  m_Widget->m_Timers.erase(found);
}

int ORV_QtDialog::UnitsToPixelsX(int units) const {
  // A dialog unit across is a quarter of the font's mean letter width, taken
  // over the alphabet in both cases, as dialog layouts expect: the font's own
  // average character width is narrower than its letters, and texts laid out
  // in units would be cut off.
  const QFontMetrics metrics(m_Widget ? m_Widget->font() : QApplication::font());
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Both divisions round to the nearest pixel: letters of 364 give a mean width of (364 + 26) / 52
  // = 7, and 50 units become (350 + 2) / 4 = 88 pixels. The mean is at least 1.
  return (units * std::max((letters + 26) / 52, 1) + 2) / 4;
}

int ORV_QtDialog::UnitsToPixelsY(int units) const {
  const QFontMetrics metrics(m_Widget ? m_Widget->font() : QApplication::font());
  // A unit down is an eighth of the font's height, and the 4 rounds to the nearest pixel: at
  // height 15, 10 units become (150 + 4) / 8 = 19 pixels.
  return (units * std::max(metrics.height(), 1) + 4) / 8;
}
