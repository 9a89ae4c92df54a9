/*
 * Evaluates a base object through its modifier stack and caches the resulting object. Eval works
 * on a private copy of the base's mesh, so the base stays as it was; ObjectValidity and
 * ConvertToType go through Eval too. Changes to the stack or the base, and change messages from
 * references, call Invalidate, which makes the next Eval rebuild. The stack owns each ModContext
 * but holds modifiers only by reference.
 */
#include "host/IDerivedObject.h"

#include "host/TriObject.h"

IDerivedObject::IDerivedObject(Object* base) { ReferenceObject(base); }

IDerivedObject::~IDerivedObject() {
  while (!m_Stack.empty()) DeleteModifier(0);
  ReplaceReference<Object>(this, m_Base, nullptr);
  if (m_Result) m_Result->Release();
}

Modifier* IDerivedObject::GetModifier(int i) const {
  return i >= 0 && i < NumModifiers() ? m_Stack[size_t(i)].mod : nullptr;
}

ModContext* IDerivedObject::GetModContext(int i) const {
  return i >= 0 && i < NumModifiers() ? m_Stack[size_t(i)].mc : nullptr;
}

// Takes over mc on every path, deleting it when mod is null. An index out of range puts the
// modifier at the bottom.
void IDerivedObject::AddModifier(Modifier* mod, ModContext* mc, int before) {
  if (!mod) {
    delete mc;
    return;
  }
  if (before < 0 || before > NumModifiers()) before = NumModifiers();
  mod->AddRef(this);
  m_Stack.insert(m_Stack.begin() + before, Entry{mod, mc ? mc : new ModContext});
  Invalidate();
  NotifyDependents(FOREVER(), PART_ALL, REFMSG_STRUCTURE_CHANGED);
}

void IDerivedObject::DeleteModifier(int i) {
  if (i < 0 || i >= NumModifiers()) return;
  // Copied out and erased first, so the stack no longer names the modifier when Release lets go of
  // it.
  Entry e = m_Stack[size_t(i)];
  m_Stack.erase(m_Stack.begin() + i);
  delete e.mc;
  e.mod->Release(this);
  Invalidate();
  NotifyDependents(FOREVER(), PART_ALL, REFMSG_STRUCTURE_CHANGED);
}

void IDerivedObject::ReferenceObject(Object* obj) {
  if (obj == this) return;
  ReplaceReference<Object>(this, m_Base, obj);
  Invalidate();
}

ObjectState IDerivedObject::Eval(TimeValue t, INode* node) {
  // The node is part of the cache key because modifiers receive it: the same object evaluated for
  // another node is rebuilt.
  if (!m_Dirty && m_Result && m_ResultNode == node && m_ResultValid.InInterval(t)) return ObjectState(m_Result);
  if (!m_Base) return ObjectState();
  // A derived base needs the two-argument Eval; the one-argument form would lose the node.
  ObjectState os = m_Base->SuperClassID() == GEN_DERIVOB_CLASS_ID ? static_cast<IDerivedObject*>(m_Base)->Eval(t, node)
                                                                  : m_Base->Eval(t);
  if (!os.obj) return os;
  bool anyEnabled = false;
  for (const Entry& e : m_Stack) anyEnabled |= e.mod->IsEnabled();
  // With nothing to apply, or no triangle form, the base's own state passes through uncached.
  if (!anyEnabled || !os.obj->CanConvertToType(triObjectClassID)) return os;

  // While this is set Invalidate does nothing, so messages arriving during the run don't mark the
  // new result stale.
  m_Evaluating = true;
  Interval valid = os.obj->ObjectValidity(t);
  Object* conv = os.obj->ConvertToType(t, triObjectClassID);
  TriObject* copy = CreateNewTriObject();
  // This reference later becomes the one m_Result holds.
  copy->AddRef();
  if (conv) copy->mesh = static_cast<TriObject*>(conv)->mesh;
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) copy->UpdateValidity(c, os.obj->ChannelValidity(c));
  // Only a conversion that made a separate object may be disposed of; otherwise conv is the base's
  // own.
  if (conv && conv != os.obj) conv->MaybeAutoDelete();
  ObjectState cur(copy);
  // Tests, then decrements: three entries run as 2, 1, 0, bottom to top, without the unsigned
  // index wrapping.
  for (size_t i = m_Stack.size(); i-- > 0;) {
    Entry& e = m_Stack[i];
    if (!e.mod->IsEnabled() || !cur.obj->CanConvertToType(e.mod->InputType())) continue;
    e.mod->ModifyObject(t, *e.mc, &cur, node);
    valid &= e.mod->LocalValidity(t);
  }
  if (cur.obj != copy) {  // a modifier handed back another object
    if (cur.obj) cur.obj->AddRef();
    copy->Release();
  }
  if (m_Result) m_Result->Release();
  m_Result = cur.obj;
  // The qualified call runs Object's own ObjectValidity, bypassing any override, and narrows what
  // the base and modifiers allowed.
  m_ResultValid = m_Result ? (valid &= m_Result->Object::ObjectValidity(t)) : NEVER();
  m_ResultNode = node;
  m_Dirty = false;
  m_Evaluating = false;
  return ObjectState(m_Result);
}

Interval IDerivedObject::ObjectValidity(TimeValue t) {
  // Asking for the last node lets the cached result answer.
  ObjectState os = Eval(t, m_ResultNode);
  if (os.obj == m_Result && m_Result) return m_ResultValid;
  return os.obj ? os.obj->ObjectValidity(t) : NEVER();
}

int IDerivedObject::IsRenderable() { return m_Base ? m_Base->IsRenderable() : 0; }
int IDerivedObject::IsParticleSystem() { return m_Base ? m_Base->IsParticleSystem() : 0; }
int IDerivedObject::CanConvertToType(Class_ID cid) { return m_Base ? m_Base->CanConvertToType(cid) : 0; }

Object* IDerivedObject::ConvertToType(TimeValue t, Class_ID cid) {
  ObjectState os = Eval(t, m_ResultNode);
  if (!os.obj) return nullptr;
  if (os.obj->ClassID() == cid && cid == triObjectClassID) {
    TriObject* copy = CreateNewTriObject();
    copy->mesh = static_cast<TriObject*>(os.obj)->mesh;
    return copy;
  }
  return os.obj->ConvertToType(t, cid);
}

void IDerivedObject::NotifyRefChanged(const Interval&, ReferenceTarget*, uint32_t, uint32_t) { Invalidate(); }

bool IDerivedObject::RedirectReference(ReferenceTarget* from, ReferenceTarget* to) {
  if (from == m_Base) {
    ReferenceObject(dynamic_cast<Object*>(to));
    return true;
  }
  for (Entry& e : m_Stack)
    if (e.mod == from) {
      auto* m = dynamic_cast<Modifier*>(to);
      if (!m) return false;
      // The new modifier is referenced before the old one is released, and the entry keeps its
      // ModContext.
      m->AddRef(this);
      Modifier* old = e.mod;
      e.mod = m;
      old->Release(this);
      Invalidate();
      return true;
    }
  return false;
}

IDerivedObject* CreateDerivedObject(Object* base) { return new IDerivedObject(base); }

#include "host/ChunkIO.h"

ReferenceTarget* IDerivedObject::GetReference(int i) {
  if (i == 0) return m_Base;
  // Reference 0 is the base, so modifier i is reference i + 1.
  return GetModifier(i - 1);
}

IOResult IDerivedObject::Save(ISave* s) {
  IOResult r = PutRef(s, m_Base);
  if (r == IO_OK) r = PutValue(s, uint32_t(m_Stack.size()));
  for (const Entry& e : m_Stack) {
    if (r == IO_OK) r = PutRef(s, e.mod);
    if (r == IO_OK) r = PutValue(s, e.mc->tm);
    if (r == IO_OK) r = PutValue(s, e.mc->box);
  }
  return r;
}

IOResult IDerivedObject::Load(ILoad* l) {
  Object* base = nullptr;
  uint32_t n = 0;
  IOResult r = GetRef(l, base);
  if (r == IO_OK) r = GetValue(l, n);
  // Bounds the count before any allocation: with 100 bytes left, 25 modifiers pass and 26 fail.
  // The 64-bit product can't wrap.
  if (r != IO_OK || uint64_t(n) * 4 > l->BytesLeft()) return IO_ERROR;
  // Everything is read into locals first, so a failed read leaves the present base and stack
  // untouched.
  std::vector<Modifier*> mods(n, nullptr);
  std::vector<ModContext> mcs(n);
  for (uint32_t i = 0; i < n; ++i) {
    r = GetRef(l, mods[i]);
    if (r == IO_OK) r = GetValue(l, mcs[i].tm);
    if (r == IO_OK) r = GetValue(l, mcs[i].box);
    if (r != IO_OK) return r;
  }
  while (!m_Stack.empty()) DeleteModifier(0);
  ReferenceObject(base);
  for (uint32_t i = 0; i < n; ++i)
    if (mods[i]) AddModifier(mods[i], new ModContext(mcs[i]), NumModifiers());
  return IO_OK;
}
