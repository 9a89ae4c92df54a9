/*
 * Keeps names in a vector and cuts each incoming one to kMaxName characters, so that a saved name
 * fits the fixed buffer Load reads into. Save and Load must keep the same order: flags, count,
 * then the names.
 */
#include "host/NameTab.h"

#include "host/ILoad.h"
#include "host/ISave.h"

namespace {
std::string Bounded(const char* s) {
  std::string r = s ? s : "";
  if (r.size() > NameTab::kMaxName) r.resize(NameTab::kMaxName);
  return r;
}
}  // namespace

int NameTab::AddName(const char* name) {
  m_Names.push_back(Bounded(name));
  return Count() - 1;
}

int NameTab::FindName(const char* name) const {
  // The searched name is cut like the stored ones, so a 300-character name is still found by its
  // first 255.
  std::string n = Bounded(name);
  for (size_t i = 0; i < m_Names.size(); ++i)
    if (m_Names[i] == n) return int(i);
  return -1;
}

bool NameTab::SetName(int i, const char* name) {
  if (i < 0 || i >= Count()) return false;
  m_Names[size_t(i)] = Bounded(name);
  return true;
}

bool NameTab::RemoveName(int i) {
  if (i < 0 || i >= Count()) return false;
  m_Names.erase(m_Names.begin() + i);
  return true;
}

void NameTab::SetSize(int n) {
  // Growing appends empty names; shrinking drops names from the end.
  if (n >= 0) m_Names.resize(size_t(n));
}

const char* NameTab::operator[](int i) const { return i >= 0 && i < Count() ? m_Names[size_t(i)].c_str() : nullptr; }

int NameTab::Save(ISave* isave) const {
  if (!isave) return IO_ERROR;
  uint32_t n = 0, count = uint32_t(m_Names.size());
  IOResult r = isave->Write(&m_Flags, 4, &n);
  if (r == IO_OK) r = isave->Write(&count, 4, &n);
  for (const std::string& name : m_Names)
    if (r == IO_OK) r = isave->WriteCString(name.c_str());
  return r;
}

int NameTab::Load(ILoad* iload) {
  m_Names.clear();
  if (!iload) return IO_ERROR;
  uint32_t n = 0, flags = 0, count = 0;
  IOResult r = iload->Read(&flags, 4, &n);
  if (r == IO_OK) r = iload->Read(&count, 4, &n);
  if (r != IO_OK) return r;
  // The flags are replaced only after both header fields were read, so a failure before this point
  // keeps the old ones.
  m_Flags = flags;
  char buf[kMaxName + 1];
  for (uint32_t i = 0; i < count; ++i) {
    r = iload->ReadCString(buf, sizeof buf);
    if (r != IO_OK) {
      m_Names.clear();
      return r;
    }
    m_Names.emplace_back(buf);
  }
  return IO_OK;
}
