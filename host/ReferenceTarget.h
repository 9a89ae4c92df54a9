#pragma once
// Shared ownership of scene objects, materials and maps. Every holder (a node,
// a multi-material, a modifier stack) takes a reference with AddRef and gives it
// back with Release; the target deletes itself when the last holder lets go.
// A target that nobody ever referenced is deleted by MaybeAutoDelete.

class ReferenceTarget {
 public:
  ReferenceTarget() = default;
  ReferenceTarget(const ReferenceTarget&) = delete;
  ReferenceTarget& operator=(const ReferenceTarget&) = delete;
  virtual ~ReferenceTarget() = default;

  void AddRef() { ++m_RefCount; }
  // Drops one reference; deletes the target when it was the last one.
  void Release() {
    if (m_RefCount > 0 && --m_RefCount == 0) DeleteThis();
  }
  int RefCount() const { return m_RefCount; }
  // Deletes the target when nothing holds it.
  void MaybeAutoDelete() {
    if (m_RefCount == 0) DeleteThis();
  }
  virtual void DeleteThis() { delete this; }

 private:
  int m_RefCount = 0;
};

// Replaces a held reference: takes the new one first, so assigning the same
// target again is safe.
template <class T>
void ReplaceReference(T*& slot, T* target) {
  if (target) target->AddRef();
  if (slot) slot->Release();
  slot = target;
}
