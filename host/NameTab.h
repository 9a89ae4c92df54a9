#pragma once
// A list of names (object names, for instance): add, find, replace, remove.
// Names are kept to at most 255 characters.

#include <string>
#include <vector>

class NameTab {
 public:
  static constexpr size_t kMaxName = 255;

  int Count() const { return int(m_Names.size()); }
  // The index of the new name.
  int AddName(const char* name);
  // The index of the first equal name, or -1.
  int FindName(const char* name) const;
  // False for an index outside the list.
  bool SetName(int i, const char* name);
  bool RemoveName(int i);
  void SetSize(int n);
  void Clear() { m_Names.clear(); }
  // Null for an index outside the list.
  const char* operator[](int i) const;

 private:
  std::vector<std::string> m_Names;
};
