/*
 * The factory hands the dialog a scripted view and keeps a shared record of it, into which the
 * view writes what it is told to show. A test reads that record, or calls Click on it to send a
 * command back to the dialog through the stored listener. The host double stands beside this and
 * tracks window registration, keyboard shortcut balance and message dispatches. Since the record
 * is held by both the factory and the view, it stays readable after the dialog has destroyed the
 * view.
 */
#pragma once
// Test doubles for the progress dialogs: a host that counts what the dialogs
// ask of it and can answer a failed message dispatch, and a scripted view
// whose record of what was shown outlives the view (the dialog destroys its
// view when it closes).

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/ORV_ProgressView.h"
#include "system/ORV_HostInterface.h"

// Fake window handles: distinct, never dereferenced.
inline ORV_WindowHandle Orv_TestWindow(uintptr_t n) { return reinterpret_cast<ORV_WindowHandle>(n); }

class ORV_TestHost : public ORV_HostInterface {
 public:
  ORV_WindowHandle m_Root = Orv_TestWindow(0x100);
  int m_Dispatches = 0;
  // Answers of DispatchMessages in order; true once used up.
  std::deque<bool> m_DispatchAnswers;
  // A window registered twice is listed twice, so an empty list means that registrations and
  // removals paired up.
  std::vector<ORV_WindowHandle> m_Registered;  // currently registered
  int m_RegisterCalls = 0, m_UnregisterCalls = 0;
  // Zero means balanced. A negative value shows that shortcuts were enabled more often than
  // disabled.
  int m_ShortcutsDisabled = 0;  // disable calls minus enable calls

  float ConvertSystemMetric(float value) override { return value; }
  bool PrepareEnvironment() override { return false; }
  void AddStandardLights() override {}
  uint8_t ValidateEnvironment(int32_t) override { return 0; }  // still matches the scene
  ORV_WindowHandle GetRootWindow() override { return m_Root; }
  void SetupGlobalIllumLight() override {}
  void RemoveGlobalIllumLight() override {}
  bool RenderBegin(int32_t) override { return true; }
  void RenderEnd(int32_t) override {}
  void FrameBegin(int32_t, const RendContext*, RenderGlobalContext*) override {}
  void UpdateSystemView(int32_t, int32_t) override {}
  void SystemRegisterDialog(ORV_WindowHandle window) override {
    ++m_RegisterCalls;
    m_Registered.push_back(window);
  }
  void SystemUnRegisterDialog(ORV_WindowHandle window) override {
    ++m_UnregisterCalls;
    // One matching entry is removed per call, and the loop must stop there because erase
    // invalidates the iterator. An unknown window leaves the list alone but still raises
    // m_UnregisterCalls.
    for (auto it = m_Registered.begin(); it != m_Registered.end(); ++it) {
      if (*it == window) {
        m_Registered.erase(it);
        break;
      }
    }
  }
  void DisableKeyboardShortcuts() override { ++m_ShortcutsDisabled; }
  void EnableKeyboardShortcuts() override { --m_ShortcutsDisabled; }
  int32_t GetSystemTime() override { return 0; }
  int32_t GetTicksPerFrame() override { return 160; }
  void RemoveAllVertexColors() override {}
  bool UpdateVertexColors(int32_t, bool) override { return false; }
  bool DispatchMessages() override {
    ++m_Dispatches;
    // With answers {true, false}, the first two calls return true and false, and later ones return
    // true. The dispatch is counted whichever way it is answered.
    if (m_DispatchAnswers.empty()) return true;
    const bool answer = m_DispatchAnswers.front();
    m_DispatchAnswers.pop_front();
    return answer;
  }
  ORV_String GetConfigureFileName() override { return ORV_String(); }
  void FixObjectNames(bool) override {}
  bool CheckObjectNames(bool) override { return false; }
  void GetObjectReferences(int32_t, ORV_Table<ORV_ObjectRef*>&, ORV_BoundBox&, ORV_Interval&) override {}
};

// What one view showed, kept after the view is gone.
struct ORV_ViewRecord {
  int m_Opens = 0, m_Closes = 0;
  bool m_IsOpen = false;
  int m_DialogId = 0;
  std::string m_Caption;
  ORV_WindowHandle m_Owner = nullptr;
  ORV_ProgressViewListener* m_Listener = nullptr;
  std::map<int, std::string> m_Texts;
  std::map<int, bool> m_Enabled;
  std::map<int, bool> m_Checked;
  std::map<int, int> m_Combo;
  // The -1 values show that no range has been set yet.
  int m_Low = -1, m_High = -1;
  std::vector<int> m_Positions;  // every position set, in order
  // Holds "open", "close" and "destroyed while open" in the order they happened, so a test can
  // check the sequence as well as the totals.
  std::vector<std::string> m_Events;

  bool Has(int id) const { return m_Texts.count(id) != 0; }
  std::string Text(int id) const {
    auto it = m_Texts.find(id);
    // The marker keeps an item never written apart from one set to empty text, or to null, which
    // is stored as "<null>".
    return it == m_Texts.end() ? "<unset>" : it->second;
  }
  bool Checked(int id) const {
    auto it = m_Checked.find(id);
    // A box never set counts as unchecked, and the lookup adds no entry to the map.
    return it != m_Checked.end() && it->second;
  }
  // The user ticks or unticks a box (or presses a check button) and the view
  // reports the command.
  void Click(int id, bool checked) {
    // The new state is stored before the listener is told, so a handler that calls IsItemChecked
    // sees the click. The view must have opened successfully first, or m_Listener is still null.
    // Closing does not clear the pointer, so the listener must also still be alive.
    m_Checked[id] = checked;
    m_Listener->OnViewCommand(id);
  }
};

class ORV_ScriptedProgressView : public ORV_ProgressView {
 public:
  ORV_ScriptedProgressView(std::shared_ptr<ORV_ViewRecord> record, ORV_WindowHandle window, bool openSucceeds,
                           int previewWidth = 0, int previewHeight = 0)
      : m_Record(std::move(record)),
        m_Window(window),
        m_OpenSucceeds(openSucceeds),
        m_PreviewWidth(previewWidth),
        m_PreviewHeight(previewHeight) {}
  ~ORV_ScriptedProgressView() override {
    // Leaves a trace when the view goes without a Close after a successful Open. m_IsOpen is left
    // true as well.
    if (m_Record->m_IsOpen) m_Record->m_Events.push_back("destroyed while open");
  }

  bool Open(int dialogId, const char* caption, ORV_WindowHandle owner, ORV_ProgressViewListener* listener) override {
    // The attempt is logged before the outcome is decided. A refused open therefore adds an event
    // but leaves m_Opens, m_IsOpen and the listener untouched.
    m_Record->m_Events.push_back("open");
    if (!m_OpenSucceeds) return false;
    ++m_Record->m_Opens;
    m_Record->m_IsOpen = true;
    m_Record->m_DialogId = dialogId;
    // A std::string cannot be built from a null pointer, so null gets a visible marker instead.
    m_Record->m_Caption = caption ? caption : "<null>";
    m_Record->m_Owner = owner;
    m_Record->m_Listener = listener;
    return true;
  }
  void Close() override {
    m_Record->m_Events.push_back("close");
    ++m_Record->m_Closes;
    m_Record->m_IsOpen = false;
  }
  ORV_WindowHandle GetWindow() const override { return m_Window; }
  void SetItemText(int id, const char* text) override { m_Record->m_Texts[id] = text ? text : "<null>"; }
  void EnableItem(int id, bool enable) override { m_Record->m_Enabled[id] = enable; }
  void SetItemChecked(int id, bool checked) override { m_Record->m_Checked[id] = checked; }
  bool IsItemChecked(int id) const override { return m_Record->Checked(id); }
  void SetComboSelection(int id, int index) override { m_Record->m_Combo[id] = index; }
  int GetComboSelection(int id) const override {
    auto it = m_Record->m_Combo.find(id);
    // An unset combo answers -1, which differs from the first entry, index 0.
    return it == m_Record->m_Combo.end() ? -1 : it->second;
  }
  void SetProgressRange(int, int low, int high) override {
    m_Record->m_Low = low;
    m_Record->m_High = high;
  }
  void SetProgressPos(int, int pos) override { m_Record->m_Positions.push_back(pos); }
  bool GetPreviewArea(int& width, int& height) const override {
    width = m_PreviewWidth;
    height = m_PreviewHeight;
    // The sizes are written even when the answer is false; 200 by 0 gives no preview area.
    return width > 0 && height > 0;
  }

 private:
  std::shared_ptr<ORV_ViewRecord> m_Record;
  ORV_WindowHandle m_Window;
  bool m_OpenSucceeds;
  int m_PreviewWidth, m_PreviewHeight;
};

// Makes scripted views and keeps the record of each, newest last.
class ORV_ScriptedViewFactory : public ORV_ProgressViewFactory {
 public:
  std::vector<std::shared_ptr<ORV_ViewRecord>> m_Records;
  std::vector<int> m_Requests;  // dialog ids asked for
  ORV_WindowHandle m_Window = Orv_TestWindow(0x200);
  bool m_OpenSucceeds = true;
  bool m_MakeViews = true;
  int m_PreviewWidth = 0, m_PreviewHeight = 0;  // a preview area when both are positive

  std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) override {
    // The request is noted even when m_MakeViews is false, so m_Requests can be longer than
    // m_Records.
    m_Requests.push_back(dialogId);
    if (!m_MakeViews) return nullptr;
    m_Records.push_back(std::make_shared<ORV_ViewRecord>());
    // The view takes the settings by value here. Changing m_OpenSucceeds or the preview size later
    // affects the next view, not this one.
    return std::make_unique<ORV_ScriptedProgressView>(m_Records.back(), m_Window, m_OpenSucceeds, m_PreviewWidth,
                                                      m_PreviewHeight);
  }
  // Needs at least one view to have been made, since back() on an empty vector is undefined.
  ORV_ViewRecord& Last() { return *m_Records.back(); }
};
