#pragma once
// A list of names (object names, for instance): add, find, replace, remove,
// with flag bits of its own. Names are kept to at most 255 characters. Saved
// into an open chunk as the flags (32 bits), the count (32 bits) and each
// name as a NUL-terminated string.

#include <cstdint>
#include <string>
#include <vector>

class ISave;
class ILoad;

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

  void SetFlag(uint32_t bits, bool on = true) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
  bool TstFlag(uint32_t bits) const { return (m_Flags & bits) != 0; }

  // Returns the result of the last write or read; a failed load leaves the
  // list empty.
  int Save(ISave* isave) const;
  int Load(ILoad* iload);

 private:
  std::vector<std::string> m_Names;
  uint32_t m_Flags = 0;
};
