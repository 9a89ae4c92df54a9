/*
 * Forwards each colour query and each shading call to the sub-material picked by the material id,
 * wrapped modulo the slot count. Slots hold references, so filled slots are changed or dropped
 * through ReplaceReference, also in the destructor, which shrinks the list to zero. Save and Load
 * share one layout: name, count, then one reference per slot.
 */
#include "host/MultiMtl.h"

#include "host/ShadeContext.h"

namespace {
constexpr int kMaxSubMtls = 1000;
}

MultiMtl::MultiMtl(int count) { SetNumSubMtls(count); }

MultiMtl::~MultiMtl() { SetNumSubMtls(0); }

void MultiMtl::SetNumSubMtls(int n) {
  if (n < 0 || n > kMaxSubMtls) return;
  // Slots past the new count give up their reference before resize drops the pointers; when
  // growing, the loop does nothing and resize adds null slots.
  for (size_t i = size_t(n); i < m_Subs.size(); ++i) ReplaceReference<Mtl>(this, m_Subs[i], nullptr);
  m_Subs.resize(size_t(n), nullptr);
}

Mtl* MultiMtl::GetSubMtl(int i) { return i >= 0 && i < NumSubMtls() ? m_Subs[size_t(i)] : nullptr; }

void MultiMtl::SetSubMtl(int i, Mtl* m) {
  // A material is refused as its own sub-material, since forwarding to itself would never end.
  if (i >= 0 && i < NumSubMtls() && m != this) ReplaceReference<Mtl>(this, m_Subs[size_t(i)], m);
}

Mtl* MultiMtl::SubFor(int mtlNum) {
  if (m_Subs.empty()) return nullptr;
  // The unsigned casts keep negative ids in range: with 3 slots, id 4 uses slot 1 and id -1
  // becomes 4294967295, which uses slot 0.
  return m_Subs[size_t(unsigned(mtlNum) % unsigned(m_Subs.size()))];
}

Color MultiMtl::GetAmbient(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetAmbient(id) : Color();
}
Color MultiMtl::GetDiffuse(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetDiffuse(id) : Color();
}
Color MultiMtl::GetSpecular(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetSpecular(id) : Color();
}
float MultiMtl::GetShininess(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetShininess(id) : 0.0f;
}
float MultiMtl::GetShinStr(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetShinStr(id) : 0.0f;
}
float MultiMtl::GetXParency(int id) {
  Mtl* m = SubFor(id);
  return m ? m->GetXParency(id) : 0.0f;
}

void MultiMtl::Shade(ShadeContext& sc) {
  Mtl* m = SubFor(sc.mtlNum);
  if (m)
    m->Shade(sc);
  else
    sc.ResetOutput();
}

#include "host/ChunkIO.h"

ReferenceTarget* MultiMtl::GetReference(int i) { return GetSubMtl(i); }

IOResult MultiMtl::Save(ISave* s) {
  IOResult r = PutString(s, GetName());
  if (r == IO_OK) r = PutValue(s, uint32_t(m_Subs.size()));
  for (Mtl* m : m_Subs)
    if (r == IO_OK) r = PutRef(s, m);
  return r;
}

IOResult MultiMtl::Load(ILoad* l) {
  std::string name;
  uint32_t n = 0;
  IOResult r = GetString(l, name);
  if (r == IO_OK) r = GetValue(l, n);
  if (r != IO_OK || n > uint32_t(kMaxSubMtls)) return IO_ERROR;
  std::vector<Mtl*> subs(n, nullptr);
  // References are read into a local list, so a failed read leaves this material's name and slots
  // as they were.
  for (Mtl*& m : subs)
    if ((r = GetRef(l, m)) != IO_OK) return r;
  SetName(name.c_str());
  SetNumSubMtls(0);
  SetNumSubMtls(int(n));
  for (uint32_t i = 0; i < n; ++i) SetSubMtl(int(i), subs[i]);
  return IO_OK;
}
