/*
 * Packs the flags 64 to a word; counting reads whole words, so it relies on resizing and setting
 * to leave no bit on past the size.
 */
#include "host/BitArray.h"

#include <bit>
#include <cstddef>

void BitArray::SetSize(int n) {
  if (n < 0) n = 0;
  m_Size = n;
  m_Words.resize((size_t(n) + 63) / 64, 0);
  // Bits past the end stay clear so that counting and growing stay right.
  if (n % 64 != 0) m_Words.back() &= (uint64_t(1) << (n % 64)) - 1;
}

void BitArray::Set(int i, bool on) {
  if (i < 0 || i >= m_Size) return;
  uint64_t bit = uint64_t(1) << (i % 64);
  if (on)
    m_Words[size_t(i) / 64] |= bit;
  else
    m_Words[size_t(i) / 64] &= ~bit;
}

void BitArray::SetAll() {
  // Goes through Set instead of filling words, so unused bits of the last word stay clear.
  for (int i = 0; i < m_Size; ++i) Set(i);
}

void BitArray::ClearAll() {
  for (uint64_t& w : m_Words) w = 0;
}

bool BitArray::operator[](int i) const { return i >= 0 && i < m_Size && (m_Words[size_t(i) / 64] >> (i % 64)) & 1u; }

int BitArray::NumberSet() const {
  int n = 0;
  for (uint64_t w : m_Words) n += std::popcount(w);
  return n;
}
