/*
 * Keeps class descriptors in one list in order of registration and searches it linearly by
 * identity. The shared directory is filled with the built-in classes before its first caller sees
 * it, so these take their identities ahead of later additions.
 */
#include "host/ClassDirectory.h"

#include <algorithm>

#include "host/BuiltinClasses.h"

ClassDirectory& ClassDirectory::Instance() {
  static ClassDirectory theDirectory = [] {
    ClassDirectory d;
    // Registration must use the d passed in, as calling Instance here would re-enter the static's
    // initialisation.
    RegisterBuiltinClasses(d);
    return d;
  }();
  return theDirectory;
}

bool ClassDirectory::Add(ClassDesc* desc, const std::string& plugin) {
  if (!desc || Find(desc->SuperClassID(), desc->ClassID())) return false;
  m_Entries.push_back({desc, plugin});
  return true;
}

ClassDesc* ClassDirectory::Find(SClass_ID superClass, const Class_ID& cid) const {
  for (const Entry& e : m_Entries)
    if (e.desc->SuperClassID() == superClass && e.desc->ClassID() == cid) return e.desc;
  return nullptr;
}

const ClassDirectory::Entry* ClassDirectory::Get(int i) const {
  return i >= 0 && i < Count() ? &m_Entries[size_t(i)] : nullptr;
}

void ClassDirectory::RemovePlugin(const std::string& plugin) {
  // An empty name matches nothing, which keeps built-in classes registered.
  m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                 [&plugin](const Entry& e) { return !plugin.empty() && e.plugin == plugin; }),
                  m_Entries.end());
}

void* CreateInstance(SClass_ID superClass, const Class_ID& cid) {
  ClassDesc* d = ClassDirectory::Instance().Find(superClass, cid);
  return d ? d->Create(false) : nullptr;
}
