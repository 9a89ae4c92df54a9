#pragma once
// A fixed-size array of bits (selections, flags per face or vertex). Indices
// outside the array read as clear and are not written.

#include <cstdint>
#include <vector>

class BitArray {
 public:
  BitArray() = default;
  explicit BitArray(int n) { SetSize(n); }
  // Keeps the bits that remain; new bits are clear.
  void SetSize(int n);
  int GetSize() const { return m_Size; }
  void Set(int i, bool on = true);
  void Clear(int i) { Set(i, false); }
  void SetAll();
  void ClearAll();
  bool operator[](int i) const;
  int NumberSet() const;

 private:
  int m_Size = 0;
  std::vector<uint64_t> m_Words;
};
