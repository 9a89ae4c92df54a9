#pragma once
// The host's register of classes: every class descriptor the host knows,
// looked up by super-class and Class_ID. The first descriptor registered for
// an identity wins; later ones are refused.

#include <string>
#include <vector>

#include "host/ClassDesc.h"

class ClassDirectory {
 public:
  struct Entry {
    ClassDesc* desc;
    std::string plugin;  // file it came from; empty for built-in classes
  };

  static ClassDirectory& Instance();

  // False when the descriptor is null or its identity is taken.
  bool Add(ClassDesc* desc, const std::string& plugin = std::string());
  ClassDesc* Find(SClass_ID superClass, const Class_ID& cid) const;
  int Count() const { return int(m_Entries.size()); }
  const Entry* Get(int i) const;
  // Forgets every class of one plug-in file.
  void RemovePlugin(const std::string& plugin);

 private:
  std::vector<Entry> m_Entries;
};

// A new instance of the class with that identity (the caller owns it); null
// when no such class is known.
void* CreateInstance(SClass_ID superClass, const Class_ID& cid);
