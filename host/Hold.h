#pragma once
// Undo and redo. Code that changes the scene begins a hold, puts one restore
// object per change and accepts the hold under a name; the whole hold is then
// one step the user can undo and redo. Cancelling a hold undoes its changes
// at once. Holds nest: only the outermost Accept or Cancel completes one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One change that can be taken back and made again.
class RestoreObj {
 public:
  virtual ~RestoreObj() = default;
  virtual void Restore(bool isUndo) = 0;
  virtual void Redo() = 0;
};

class Hold {
 public:
  // Undo steps kept; older ones are dropped.
  static constexpr size_t kMaxSteps = 100;

  void Begin();
  // True inside a hold (and not suspended): changes should Put their restore
  // object.
  bool Holding() const { return m_Depth > 0 && m_Suspend == 0; }
  // Takes ownership; outside a hold the object is deleted at once.
  void Put(RestoreObj* r);
  void Accept(const char* name);
  void Cancel();
  void Suspend() { ++m_Suspend; }
  void Resume() {
    if (m_Suspend > 0) --m_Suspend;
  }

  bool Undo();
  bool Redo();
  int NumUndoSteps() const { return int(m_Undo.size()); }
  int NumRedoSteps() const { return int(m_Redo.size()); }
  // The name of the step Undo would take back; empty when none.
  std::string UndoName() const { return m_Undo.empty() ? std::string() : m_Undo.back().name; }
  // The name of the step Redo would make again; empty when none.
  std::string RedoName() const { return m_Redo.empty() ? std::string() : m_Redo.back().name; }
  // Called after every change of the steps (accept, undo, redo, reset), so
  // that an Edit menu can follow them. Reset keeps it.
  void SetChangeHook(std::function<void()> hook) { m_ChangeHook = std::move(hook); }
  // Forgets every step (a new or loaded scene).
  void Reset();

 private:
  struct Step {
    std::string name;
    std::vector<std::unique_ptr<RestoreObj>> changes;
  };
  void Changed() const {
    if (m_ChangeHook) m_ChangeHook();
  }

  std::function<void()> m_ChangeHook;
  int m_Depth = 0;
  int m_Suspend = 0;
  Step m_Open;
  std::vector<Step> m_Undo, m_Redo;
};

// The host's one undo record.
extern Hold theHold;
