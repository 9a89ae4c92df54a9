/*
 * Gathers restore objects in one open step while a hold is active, and moves that step to the undo
 * list at the outermost Accept. Undo and Redo pass whole steps between the two lists.
 */
#include "host/Hold.h"

Hold theHold;

void Hold::Begin() { ++m_Depth; }

void Hold::Put(RestoreObj* r) {
  // Owned before the test, so the early return deletes r.
  std::unique_ptr<RestoreObj> owned(r);
  if (!r || !Holding()) return;
  m_Open.changes.push_back(std::move(owned));
}

void Hold::Accept(const char* name) {
  // At depth 2 the first Accept only lowers it to 1; the second closes the step.
  if (m_Depth == 0 || --m_Depth > 0) return;
  if (m_Open.changes.empty()) return;
  m_Open.name = name ? std::string(name).substr(0, 255) : std::string();
  m_Undo.push_back(std::move(m_Open));
  m_Open = Step();
  if (m_Undo.size() > kMaxSteps) m_Undo.erase(m_Undo.begin());
  m_Redo.clear();
  Changed();
}

void Hold::Cancel() {
  if (m_Depth == 0 || --m_Depth > 0) return;
  // Newest first, since a later change may build on an earlier one.
  for (auto it = m_Open.changes.rbegin(); it != m_Open.changes.rend(); ++it) (*it)->Restore(false);
  m_Open = Step();
}

bool Hold::Undo() {
  if (m_Undo.empty() || m_Depth > 0) return false;
  Step s = std::move(m_Undo.back());
  m_Undo.pop_back();
  for (auto it = s.changes.rbegin(); it != s.changes.rend(); ++it) (*it)->Restore(true);
  m_Redo.push_back(std::move(s));
  Changed();
  return true;
}

bool Hold::Redo() {
  if (m_Redo.empty() || m_Depth > 0) return false;
  Step s = std::move(m_Redo.back());
  m_Redo.pop_back();
  for (auto& c : s.changes) c->Redo();
  m_Undo.push_back(std::move(s));
  Changed();
  return true;
}

void Hold::Reset() {
  m_Depth = 0;
  m_Suspend = 0;
  m_Open = Step();
  m_Undo.clear();
  m_Redo.clear();
  Changed();
}
