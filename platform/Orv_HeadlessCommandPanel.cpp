/*
 * Keeps dialog pages in memory as a map from control id to state, and runs the panel that stacks
 * them. Accessors look a control up by id, often also by class, and quietly do nothing or return a
 * neutral value when it does not fit; they change state without sending messages. Messages reach a
 * page's handler synchronously through Send, and because the handler may delete pages, a shared
 * life flag tells whether a page still exists afterwards. The panel owns its rollup pages, hands
 * created dialogs to the caller and runs modal ones to their end within one call.
 */
#include "platform/Orv_HeadlessCommandPanel.h"

#include <algorithm>

#include "platform/Orv_WindowRepaint.h"

namespace {

using C = ORV_ControlClass;

// Both tests are needed: the lock fails once the flag is freed, but a Send still running holds a
// copy that outlives its page, and then only the value false tells that the page is gone.
bool Alive(const std::weak_ptr<bool>& flag) {
  const std::shared_ptr<bool> alive = flag.lock();
  return alive && *alive;
}

bool IsSpinner(C type) { return type == C::IntSpinner || type == C::FloatSpinner; }
bool IsList(C type) { return type == C::ComboBox || type == C::ListBox; }
bool TakesCheck(C type) {
  return type == C::CheckBox || type == C::RadioButton || type == C::Button || type == C::DefButton ||
         type == C::CustButton;
}

// Splits at line feeds and keeps empty parts: "A\nB" gives two entries, "A\nB\n" gives three with
// the last one empty. Null or empty text gives none.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  if (!text || !*text) return lines;
  std::string all(text);
  size_t start = 0;
  for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(all.substr(start, end - start));
  lines.push_back(all.substr(start));
  return lines;
}

}  // namespace

// ------------------------------------------------------------------ page

ORV_HeadlessDialogPage::ORV_HeadlessDialogPage(const ORV_DialogTemplate& dialog, ORV_DialogPageHandler handler)
    : m_Template(dialog), m_Handler(std::move(handler)), m_Caption(dialog.caption ? dialog.caption : "") {
  // Goes through the page's own m_Template, not the argument, because each control keeps a pointer
  // to its source for as long as the page lives.
  for (const ORV_DialogControl& source : m_Template) {
    // Controls with this shared id get no entry, so the accessors treat them as missing.
    if (source.id == ORV_IDC_STATIC) continue;
    Control& control = m_Controls[source.id];
    control.source = &source;
    control.enabled = !(source.flags & ORV_CTL_DISABLED);
    if (IsList(source.type))
      control.items = Lines(source.text);
    else if (source.text)
      control.text = source.text;
    // A spinner starts at its low limit until SetSpinner or SetSpinnerValue gives it another
    // value.
    if (IsSpinner(source.type)) {
      control.low = source.low;
      control.high = source.high;
      control.step = source.step;
      control.value = source.low;
    }
    control.checkType = source.type == C::CustButton && (source.flags & ORV_CTL_CHECKTYPE);
    control.image = source.image;
  }
  // The handler captures this page's address, so the destructor has to remove it.
  Orv_SetRepaintHandler(Handle(), [this] { Invalidate(); });
}

ORV_HeadlessDialogPage::~ORV_HeadlessDialogPage() {
  *m_Alive = false;
  Orv_RemoveRepaintHandler(Handle());
}

// The page's own address serves as the handle, which makes it unique among living pages; after
// deletion a new page may get the same one.
ORV_WindowHandle ORV_HeadlessDialogPage::Handle() const {
  return reinterpret_cast<ORV_WindowHandle>(const_cast<ORV_HeadlessDialogPage*>(this));
}

bool ORV_HeadlessDialogPage::Send(const ORV_DialogMessage& message) {
  if (!m_Handler) return false;
  // The handler may delete this page: it runs from a copy, and nothing of
  // the page is touched once it is gone.
  const ORV_DialogPageHandler handler = m_Handler;
  // A copy of the pointer, not of the flag: the destructor sets the shared value to false, and
  // this copy keeps it readable after the page is gone.
  const std::shared_ptr<bool> alive = m_Alive;
  const bool handled = handler(*this, message);
  // A page deleted by its handler counts as having handled the message. From here on members may
  // be used again.
  if (!*alive) return true;
  const bool ends = (message.type == ORV_DialogMessageType::Command && (message.id == 1 || message.id == 2)) ||
                    message.type == ORV_DialogMessageType::Close;
  // A code already set by EndDialog wins. Otherwise an unhandled Command of control 1 ends the
  // page with 1, and an unhandled Close ends it with 2.
  if (m_Modal && !handled && ends && m_EndCode < 0)
    m_EndCode = message.type == ORV_DialogMessageType::Command ? message.id : 2;
  return handled;
}

void ORV_HeadlessDialogPage::Invalidate() {
  // Counted before sending, since the handler may delete the page. Paint is sent at once and not
  // queued, so a handler that invalidates its own page while painting recurses.
  ++m_Paints;
  Send({ORV_DialogMessageType::Paint});
}

ORV_HeadlessDialogPage::Control* ORV_HeadlessDialogPage::Find(int id) {
  const auto found = m_Controls.find(id);
  return found == m_Controls.end() ? nullptr : &found->second;
}

const ORV_HeadlessDialogPage::Control* ORV_HeadlessDialogPage::Find(int id) const {
  const auto found = m_Controls.find(id);
  return found == m_Controls.end() ? nullptr : &found->second;
}

// Null for an unknown id as well as for a control of another class, so callers need one test:
// CheckItem on an edit, for example, changes nothing.
ORV_HeadlessDialogPage::Control* ORV_HeadlessDialogPage::Find(int id, bool (*kind)(ORV_ControlClass)) {
  Control* control = Find(id);
  return control && kind(control->source->type) ? control : nullptr;
}

const ORV_HeadlessDialogPage::Control* ORV_HeadlessDialogPage::Find(int id, bool (*kind)(ORV_ControlClass)) const {
  const Control* control = Find(id);
  return control && kind(control->source->type) ? control : nullptr;
}

bool ORV_HeadlessDialogPage::SetItemText(int id, const std::string& text) {
  Control* control = Find(id);
  if (!control) return false;
  control->text = text;
  return true;
}

std::string ORV_HeadlessDialogPage::GetItemText(int id) const {
  const Control* control = Find(id);
  return control ? control->text : std::string();
}

void ORV_HeadlessDialogPage::EnableItem(int id, bool enable) {
  if (Control* control = Find(id)) control->enabled = enable;
}

bool ORV_HeadlessDialogPage::IsItemEnabled(int id) const {
  const Control* control = Find(id);
  return control && control->enabled;
}

// Touches this control alone: ticking a radio button does not untick the others of its group.
void ORV_HeadlessDialogPage::CheckItem(int id, bool checked) {
  if (Control* control = Find(id, TakesCheck)) control->checked = checked;
}

bool ORV_HeadlessDialogPage::IsItemChecked(int id) const {
  const Control* control = Find(id, TakesCheck);
  return control && control->checked;
}

std::string ORV_HeadlessDialogPage::GetItemToolTip(int id) const {
  const Control* control = Find(id);
  if (!control) return std::string();
  const ORV_DialogControl& source = *control->source;
  // A string id is used when the template has a loader, otherwise the literal tip. If the loader
  // returns null the result is empty; it does not fall back to the tip.
  const char* text = source.tooltip && m_Template.loadString ? m_Template.loadString(source.tooltip) : source.tip;
  return text ? text : std::string();
}

bool ORV_HeadlessDialogPage::SetItemImage(int id, const unsigned char* png, size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Control* control = Find(id, [](C type) { return type == C::Picture; });
  // The size is tested before the comparison, which reads 8 bytes.
  if (!control || !png || size < sizeof kSignature || !std::equal(kSignature, kSignature + 8, png)) return false;
  // Nothing points into the bytes afterwards, so the caller may free them.
  control->imageSize = size;
  return true;
}

size_t ORV_HeadlessDialogPage::GetItemImageSize(int id) const {
  const Control* control = Find(id, [](C type) { return type == C::Picture; });
  return control ? control->imageSize : 0;
}

int ORV_HeadlessDialogPage::AddString(int id, const std::string& text) {
  Control* control = Find(id, IsList);
  if (!control) return -1;
  control->items.push_back(text);
  // The flags may be fewer than the items, because items from the template get none; a missing
  // flag means not selected.
  control->selected.push_back(false);
  return int(control->items.size()) - 1;
}

void ORV_HeadlessDialogPage::ResetContent(int id) {
  if (Control* control = Find(id, IsList)) {
    control->items.clear();
    control->selected.clear();
    control->selection = -1;
  }
}

int ORV_HeadlessDialogPage::GetCount(int id) const {
  const Control* control = Find(id, IsList);
  return control ? int(control->items.size()) : -1;
}

std::string ORV_HeadlessDialogPage::GetString(int id, int index) const {
  const Control* control = Find(id, IsList);
  if (!control || index < 0 || index >= int(control->items.size())) return std::string();
  return control->items[size_t(index)];
}

void ORV_HeadlessDialogPage::SetSelection(int id, int index) {
  Control* control = Find(id, IsList);
  if (!control) return;
  // An index outside the list clears the selection but leaves the text: with 3 items, 2 selects
  // the last one and 3 gives -1.
  control->selection = index >= 0 && index < int(control->items.size()) ? index : -1;
  // An editable combo shows the chosen item as its text.
  if (control->selection >= 0) control->text = control->items[size_t(index)];
}

int ORV_HeadlessDialogPage::GetSelection(int id) const {
  const Control* control = Find(id, IsList);
  return control ? control->selection : -1;
}

void ORV_HeadlessDialogPage::SetItemSelected(int id, int index, bool selected) {
  Control* control = Find(id, IsList);
  if (!control || index < 0 || index >= int(control->items.size())) return;
  // Fills in the missing flags as false, so that the index is valid for the flags too. These flags
  // are separate from the single selection of SetSelection.
  control->selected.resize(control->items.size());
  control->selected[size_t(index)] = selected;
}

std::vector<int> ORV_HeadlessDialogPage::GetSelectedItems(int id) const {
  std::vector<int> rows;
  const Control* control = Find(id, IsList);
  if (!control) return rows;
  for (size_t i = 0; i < control->selected.size(); ++i)
    if (control->selected[i]) rows.push_back(int(i));
  return rows;
}

namespace {
bool IsListView(C type) { return type == C::ListView; }
}  // namespace

void ORV_HeadlessDialogPage::AddColumn(int id, const std::string& title, int widthPixels) {
  if (Control* control = Find(id, IsListView)) control->columns.emplace_back(title, widthPixels);
}

int ORV_HeadlessDialogPage::AddRow(int id, const std::vector<std::string>& cells) {
  Control* control = Find(id, IsListView);
  if (!control) return -1;
  // The row gets as many cells as there are columns now, so columns have to be added first. With 3
  // columns, two given cells leave the third empty, and a fourth given cell is dropped.
  std::vector<std::string> row(control->columns.size());
  for (size_t i = 0; i < row.size() && i < cells.size(); ++i) row[i] = cells[i];
  control->rows.push_back(std::move(row));
  return int(control->rows.size()) - 1;
}

void ORV_HeadlessDialogPage::SetCell(int id, int row, int column, const std::string& text) {
  Control* control = Find(id, IsListView);
  if (!control || row < 0 || row >= int(control->rows.size())) return;
  std::vector<std::string>& cells = control->rows[size_t(row)];
  // Checked against the row's own length, since a row added before a later column stays shorter.
  if (column >= 0 && column < int(cells.size())) cells[size_t(column)] = text;
}

std::string ORV_HeadlessDialogPage::GetCell(int id, int row, int column) const {
  const Control* control = Find(id, IsListView);
  if (!control || row < 0 || row >= int(control->rows.size())) return std::string();
  const std::vector<std::string>& cells = control->rows[size_t(row)];
  return column >= 0 && column < int(cells.size()) ? cells[size_t(column)] : std::string();
}

int ORV_HeadlessDialogPage::GetRowCount(int id) const {
  const Control* control = Find(id, IsListView);
  return control ? int(control->rows.size()) : -1;
}

std::string ORV_HeadlessDialogPage::GetColumnTitle(int id, int column) const {
  const Control* control = Find(id, IsListView);
  return control && column >= 0 && column < int(control->columns.size()) ? control->columns[size_t(column)].first
                                                                         : std::string();
}

int ORV_HeadlessDialogPage::GetColumnWidth(int id, int column) const {
  const Control* control = Find(id, IsListView);
  return control && column >= 0 && column < int(control->columns.size()) ? control->columns[size_t(column)].second : 0;
}

void ORV_HeadlessDialogPage::SetSpinner(int id, double low, double high, double value, double step) {
  Control* control = Find(id, IsSpinner);
  if (!control) return;
  if (low > high) std::swap(low, high);
  control->low = low;
  control->high = high;
  control->step = step;
  // Comes last because the value is clamped to the limits just stored.
  SetSpinnerValue(id, value);
}

double ORV_HeadlessDialogPage::GetSpinnerValue(int id) const {
  const Control* control = Find(id, IsSpinner);
  if (!control) return 0.0;
  // The stored value keeps its fraction and is cut towards zero on reading: 2.7 reads as 2, -2.7
  // as -2.
  return control->source->type == C::IntSpinner ? double(static_cast<long long>(control->value)) : control->value;
}

void ORV_HeadlessDialogPage::SetSpinnerValue(int id, double value) {
  Control* control = Find(id, IsSpinner);
  if (!control) return;
  // Equal limits mean no limits: 12 becomes 10 within 0 to 10 but stays 12 within 0 to 0. The test
  // also keeps std::clamp from getting a low above its high, which is undefined.
  control->value = control->high > control->low ? std::clamp(value, control->low, control->high) : value;
}

double ORV_HeadlessDialogPage::GetSpinnerLow(int id) const {
  const Control* control = Find(id, IsSpinner);
  return control ? control->low : 0.0;
}

double ORV_HeadlessDialogPage::GetSpinnerHigh(int id) const {
  const Control* control = Find(id, IsSpinner);
  return control ? control->high : 0.0;
}

double ORV_HeadlessDialogPage::GetSpinnerStep(int id) const {
  const Control* control = Find(id, IsSpinner);
  return control ? control->step : 0.0;
}

// The image for the pressed state is ignored; only the up image is kept.
void ORV_HeadlessDialogPage::SetupCustButton(int id, bool checkType, int upImage, int) {
  Control* control = Find(id, [](C type) { return type == C::CustButton; });
  if (!control) return;
  control->checkType = checkType;
  control->image = upImage;
}

bool ORV_HeadlessDialogPage::IsCustButtonCheckType(int id) const {
  const Control* control = Find(id, [](C type) { return type == C::CustButton; });
  return control && control->checkType;
}

int ORV_HeadlessDialogPage::GetCustButtonImage(int id) const {
  const Control* control = Find(id, [](C type) { return type == C::CustButton; });
  return control ? control->image : -1;
}

// ------------------------------------------------------------------ panel

ORV_HeadlessCommandPanel::~ORV_HeadlessCommandPanel() {
  while (!m_Pages.empty()) DeleteRollupPage(m_Pages.back().page.get());
}

ORV_DialogPage* ORV_HeadlessCommandPanel::AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                                        ORV_DialogPageHandler handler, int flags) {
  std::string error;
  if (!Orv_CheckDialogTemplate(dialog, error)) return nullptr;
  auto page = std::make_unique<ORV_HeadlessDialogPage>(dialog, std::move(handler));
  ORV_HeadlessDialogPage* added = page.get();
  // Stored before Init is sent, so the handler can already find its page through the panel. Any
  // flags value other than ORV_ROLLUP_CLOSED opens the page.
  m_Pages.push_back({std::move(page), title, flags != ORV_ROLLUP_CLOSED});
  added->Send({ORV_DialogMessageType::Init});
  return added;
}

void ORV_HeadlessCommandPanel::DeleteRollupPage(ORV_DialogPage* page) {
  // The pointer is only compared here, so null or a page the panel does not hold is ignored
  // without being dereferenced.
  const int index = GetPageIndex(page);
  if (index < 0) return;
  page->Send({ORV_DialogMessageType::Destroy});
  // Destroy may have deleted other pages: look the page up again.
  const int now = GetPageIndex(page);
  if (now >= 0) m_Pages.erase(m_Pages.begin() + now);
  // The pages may now be shorter in total, so the old position is clamped to the new range.
  SetScrollPos(m_Scroll);
}

ORV_DialogPage* ORV_HeadlessCommandPanel::GetPage(int index) const {
  return ValidIndex(index) ? m_Pages[size_t(index)].page.get() : nullptr;
}

int ORV_HeadlessCommandPanel::GetPageIndex(const ORV_DialogPage* page) const {
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (page && m_Pages[i].page.get() == page) return int(i);
  return -1;
}

std::string ORV_HeadlessCommandPanel::GetPageTitle(int index) const {
  return ValidIndex(index) ? m_Pages[size_t(index)].title : std::string();
}

void ORV_HeadlessCommandPanel::SetPageOpen(int index, bool open) {
  if (!ValidIndex(index)) return;
  m_Pages[size_t(index)].open = open;
  SetScrollPos(m_Scroll);
}

bool ORV_HeadlessCommandPanel::IsPageOpen(int index) const { return ValidIndex(index) && m_Pages[size_t(index)].open; }

// GetScrollRange is never negative, which std::clamp needs with 0 as the lower bound.
void ORV_HeadlessCommandPanel::SetScrollPos(int pixels) { m_Scroll = std::clamp(pixels, 0, GetScrollRange()); }

// Example: two open pages of 200 dialog units take 16 + 400 pixels each and a closed one 16, 848
// in all; a view of 600 leaves a range of 248.
int ORV_HeadlessCommandPanel::GetScrollRange() const {
  int height = 0;
  for (const Page& page : m_Pages) height += kTitleHeight + (page.open ? 2 * page.page->Template().cy : 0);
  return std::max(0, height - m_ViewHeight);
}

// The caller owns the result. The panel keeps no record of it and sends it no Destroy.
std::unique_ptr<ORV_DialogPage> ORV_HeadlessCommandPanel::CreateDialog(const ORV_DialogTemplate& dialog,
                                                                       ORV_WindowHandle,
                                                                       ORV_DialogPageHandler handler) {
  std::string error;
  if (!Orv_CheckDialogTemplate(dialog, error)) return nullptr;
  auto created = std::make_unique<ORV_HeadlessDialogPage>(dialog, std::move(handler));
  created->Send({ORV_DialogMessageType::Init});
  return created;
}

int ORV_HeadlessCommandPanel::RunModalDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle,
                                             ORV_DialogPageHandler handler) {
  std::string error;
  // A result of -1 means the dialog never ran.
  if (!Orv_CheckDialogTemplate(dialog, error)) return -1;
  // The page lives on the stack, so neither the handler nor the modal user may delete it.
  ORV_HeadlessDialogPage page(dialog, std::move(handler));
  // Set before Init, so that a Command sent from within Init can already end the dialog.
  page.SetModal(true);
  page.Send({ORV_DialogMessageType::Init});
  // Called even when Init has already ended the dialog.
  if (m_ModalUser) m_ModalUser(page);
  if (page.EndCode() < 0) page.Send({ORV_DialogMessageType::Close});
  // Close leaves the code unset when the page has no handler, or when the handler claims the
  // message without calling EndDialog.
  if (page.EndCode() < 0) page.EndDialog(2);
  page.Send({ORV_DialogMessageType::Destroy});
  // Read after Destroy, so an EndDialog call in that handler still changes the result.
  return page.EndCode();
}

// After the swap the parameter holds the previous user, which a caller can pass back later to
// restore it.
ORV_HeadlessCommandPanel::ModalUser ORV_HeadlessCommandPanel::SetModalUser(ModalUser user) {
  std::swap(user, m_ModalUser);
  return user;
}

void ORV_HeadlessCommandPanel::ShowDialog(ORV_DialogPage& dialog, bool show) {
  // Dropping the dialog's own entry first keeps it from being listed twice; entries of deleted
  // dialogs go at the same time.
  const auto gone = [&dialog](const auto& shown) { return shown.first == &dialog || !Alive(shown.second); };
  m_Shown.erase(std::remove_if(m_Shown.begin(), m_Shown.end(), gone), m_Shown.end());
  // Only headless pages have a life flag, so a dialog of another class is not recorded as shown.
  auto* page = dynamic_cast<ORV_HeadlessDialogPage*>(&dialog);
  if (show && page) m_Shown.emplace_back(&dialog, page->AliveFlag());
}

bool ORV_HeadlessCommandPanel::IsDialogShown(const ORV_DialogPage& dialog) const {
  // The address alone is not enough, as a new dialog may sit where a deleted one was; the old
  // entry's flag then rules it out.
  return std::any_of(m_Shown.begin(), m_Shown.end(),
                     [&dialog](const auto& shown) { return shown.first == &dialog && Alive(shown.second); });
}
