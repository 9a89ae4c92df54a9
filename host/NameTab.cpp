#include "host/NameTab.h"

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
  if (n >= 0) m_Names.resize(size_t(n));
}

const char* NameTab::operator[](int i) const { return i >= 0 && i < Count() ? m_Names[size_t(i)].c_str() : nullptr; }
