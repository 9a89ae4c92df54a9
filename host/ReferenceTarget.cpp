#include "host/ReferenceTarget.h"

#include <algorithm>

void ReferenceMaker::NotifyRefChanged(const Interval&, ReferenceTarget*, uint32_t, uint32_t) {}

bool ReferenceMaker::RedirectReference(ReferenceTarget*, ReferenceTarget*) { return false; }

void ReferenceTarget::AddRef(ReferenceMaker* holder) {
  ++m_RefCount;
  if (holder) m_Dependents.push_back(holder);
}

void ReferenceTarget::Release(ReferenceMaker* holder) {
  if (holder) {
    auto it = std::find(m_Dependents.begin(), m_Dependents.end(), holder);
    if (it == m_Dependents.end()) return;  // not a holder: nothing to give back
    m_Dependents.erase(it);
  }
  if (m_RefCount > 0 && --m_RefCount == 0) DeleteThis();
}

void ReferenceTarget::NotifyDependents(const Interval& changeInt, uint32_t partID, uint32_t message, uint32_t,
                                       bool propagate) {
  // A copy: a dependent may let go of this target while it is told.
  std::vector<ReferenceMaker*> deps = m_Dependents;
  for (ReferenceMaker* d : deps) {
    d->NotifyRefChanged(changeInt, this, partID, message);
    if (propagate)
      if (auto* t = dynamic_cast<ReferenceTarget*>(d))
        t->NotifyDependents(changeInt, partID, message, 0xfffffff0u, true);
  }
}

void ReferenceTarget::TransferReferences(ReferenceTarget* to) {
  if (to == this) return;
  // Held while the holders move away; left for the caller to delete
  // (MaybeAutoDelete) once nothing holds it.
  ++m_RefCount;
  std::vector<ReferenceMaker*> deps = m_Dependents;
  for (ReferenceMaker* d : deps) d->RedirectReference(this, to);
  --m_RefCount;
}
