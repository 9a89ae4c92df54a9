#pragma once
// A modified object: a base object with a stack of modifiers on top (index 0
// is the top). Evaluating it copies the base as a triangle object and applies
// the modifiers from the bottom up; the result is kept until its validity
// runs out or a modifier or the base reports a change. The base may itself be
// a derived object.

#include <vector>

#include "host/Modifier.h"
#include "host/Object.h"

class IDerivedObject : public Object {
 public:
  static Class_ID GetClassID() { return Class_ID(0x4f2a3001, 0x0d0b0001); }
  explicit IDerivedObject(Object* base = nullptr);
  ~IDerivedObject() override;

  SClass_ID SuperClassID() override { return GEN_DERIVOB_CLASS_ID; }
  Class_ID ClassID() override { return GetClassID(); }
  const char* GetObjectName() override { return "Modified Object"; }

  int NumModifiers() const { return int(m_Stack.size()); }
  Modifier* GetModifier(int i) const;
  ModContext* GetModContext(int i) const;
  // Inserts mod at index before (0: on top, NumModifiers(): at the bottom);
  // mc, when given, is taken over by the stack.
  void AddModifier(Modifier* mod, ModContext* mc = nullptr, int before = 0);
  // Takes modifier i out of the stack; nothing for an index outside it.
  void DeleteModifier(int i = 0);
  Object* GetObjRef() const { return m_Base; }
  void ReferenceObject(Object* obj);
  // Whether the host keeps this derived object even when it is empty.
  bool IsLocked() const { return false; }

  ObjectState Eval(TimeValue t) override { return Eval(t, nullptr); }
  ObjectState Eval(TimeValue t, INode* node);
  Interval ObjectValidity(TimeValue t) override;
  int IsRenderable() override;
  int IsParticleSystem() override;
  int CanConvertToType(Class_ID cid) override;
  // The evaluated object converted; a new object (the caller owns it) unless
  // the evaluated object already is of that type, which is then copied.
  Object* ConvertToType(TimeValue t, Class_ID cid) override;

  void NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, uint32_t partID, uint32_t message) override;
  bool RedirectReference(ReferenceTarget* from, ReferenceTarget* to) override;
  int NumRefs() override { return 1 + NumModifiers(); }
  ReferenceTarget* GetReference(int i) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  struct Entry {
    Modifier* mod;
    ModContext* mc;
  };
  void Invalidate() {
    if (!m_Evaluating) m_Dirty = true;
  }

  Object* m_Base = nullptr;
  std::vector<Entry> m_Stack;
  Object* m_Result = nullptr;  // held while cached
  Interval m_ResultValid;
  INode* m_ResultNode = nullptr;
  bool m_Dirty = true;
  bool m_Evaluating = false;
};

IDerivedObject* CreateDerivedObject(Object* base = nullptr);
