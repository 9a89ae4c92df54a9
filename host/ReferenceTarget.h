#pragma once
// References between scene things. A ReferenceMaker holds targets (a node its
// object and material, a material its maps, a derived object its modifiers);
// a ReferenceTarget knows its holders (its dependents), tells them when it
// changes, can hand them over to another target, and deletes itself when the
// last holder lets go. Holders that are not makers (code holding a target
// for a while) take anonymous references with AddRef() / Release().

#include <cstdint>
#include <vector>

#include "host/Class_ID.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Interval.h"

class ReferenceTarget;
class Interface;

// Change messages.
constexpr uint32_t REFMSG_CHANGE = 0x50;
constexpr uint32_t REFMSG_STRUCTURE_CHANGED = 0x102;
// Parts of an object a change concerns (the channel bits of Object.h).
constexpr uint32_t PART_TOPO = 0x01;
constexpr uint32_t PART_GEOM = 0x02;
constexpr uint32_t PART_VERTCOLOR = 0x80;
constexpr uint32_t PART_ALL = 0xffffffffu;

class ReferenceMaker {
 public:
  virtual ~ReferenceMaker() = default;
  // A target this maker holds has changed over changeInt.
  virtual void NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, uint32_t partID, uint32_t message);
  // Holds `to` wherever it held `from`; false when it did not hold `from`.
  virtual bool RedirectReference(ReferenceTarget* from, ReferenceTarget* to);
  // The targets this maker holds (null entries allowed), for walks such as
  // saving a scene.
  virtual int NumRefs() { return 0; }
  virtual ReferenceTarget* GetReference(int) { return nullptr; }
};

class ReferenceTarget : public ReferenceMaker {
 public:
  ReferenceTarget() = default;
  ReferenceTarget(const ReferenceTarget&) = delete;
  ReferenceTarget& operator=(const ReferenceTarget&) = delete;
  ~ReferenceTarget() override = default;

  // The class identity; a target without one (super-class 0) is not saved.
  virtual SClass_ID SuperClassID() { return 0; }
  virtual Class_ID ClassID() { return Class_ID(0, 0); }

  void AddRef(ReferenceMaker* holder = nullptr);
  // Drops one reference of holder; deletes the target when it was the last.
  void Release(ReferenceMaker* holder = nullptr);
  int RefCount() const { return m_RefCount; }
  const std::vector<ReferenceMaker*>& Dependents() const { return m_Dependents; }
  // Deletes the target when nothing holds it.
  void MaybeAutoDelete() {
    if (m_RefCount == 0) DeleteThis();
  }
  virtual void DeleteThis() { delete this; }

  // Tells every dependent; with propagate, dependents that are targets pass
  // the message on to theirs.
  void NotifyDependents(const Interval& changeInt, uint32_t partID, uint32_t message, uint32_t classMask = 0xfffffff0u,
                        bool propagate = true);
  // Makes every dependent hold `to` instead of this target. The target is not
  // deleted even when nothing holds it any more: MaybeAutoDelete does that.
  void TransferReferences(ReferenceTarget* to);

  // Told before the first and after the last frame of a render; non-zero on
  // success.
  virtual int RenderBegin(TimeValue, uint32_t flags = 0) {
    (void)flags;
    return 1;
  }
  virtual int RenderEnd(TimeValue) { return 1; }
  // While the user edits the target in the command panel (Interface::
  // BeginEditing, or its node selected): the target shows its own rollups at
  // Begin and takes them away at End. prev and next are the targets edited
  // before and after, or null.
  virtual void BeginEditParams(Interface* /*ip*/, uint32_t /*flags*/, ReferenceTarget* /*prev*/) {}
  virtual void EndEditParams(Interface* /*ip*/, uint32_t /*flags*/, ReferenceTarget* /*next*/) {}
  // The target's own data in a scene file, as chunks.
  virtual IOResult Save(ISave*) { return IO_OK; }
  virtual IOResult Load(ILoad*) { return IO_OK; }

 private:
  int m_RefCount = 0;
  std::vector<ReferenceMaker*> m_Dependents;  // holders that are makers
};

// Replaces what holder keeps in slot: takes the new reference first, so
// assigning the same target again is safe.
template <class T>
void ReplaceReference(ReferenceMaker* holder, T*& slot, T* target) {
  if (slot == target) return;
  if (target) target->AddRef(holder);
  T* old = slot;
  slot = target;
  if (old) old->Release(holder);
}
