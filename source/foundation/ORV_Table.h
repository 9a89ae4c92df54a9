#pragma once
// ORV_Table<T>: the engine's growable array.
//
// Contract: owns storage for Capacity() elements of which the first Count()
// are in use; never owns what pointer elements point to. Storage is an array
// of constructed T released with its destructors; trivially copyable T
// (pointers, plain values) is kept in malloc storage and moved by byte copy
// (realloc), all others are move-assigned into new storage.
// Append grows the capacity geometrically (amortized constant time); SetCount,
// Reserve, Delete and Shrink size the storage exactly, so the gathering
// pattern Clear, Reserve(estimate), Append..., Shrink ends exactly sized.
// Storage beyond the count starts value-initialized (null pointers, zeros).
// operator[] is not range-checked in release builds (asserted in debug).

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class ORV_Table {
 public:
  ORV_Table() = default;
  ORV_Table(const ORV_Table& other) { CopyFrom(other); }
  ORV_Table(ORV_Table&& other) noexcept { Steal(other); }
  ~ORV_Table() { Clear(); }

  // Clears this table, then copies other's elements; capacity becomes its count.
  ORV_Table& operator=(const ORV_Table& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  ORV_Table& operator=(ORV_Table&& other) noexcept {
    if (this != &other) {
      Clear();
      Steal(other);
    }
    return *this;
  }

  int32_t Count() const { return m_Count; }
  int32_t Capacity() const { return m_Capacity; }

  T& operator[](int i) {
    assert(i >= 0 && i < m_Count);
    return m_Data[i];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < m_Count);
    return m_Data[i];
  }

  T* begin() { return m_Data; }
  T* end() { return m_Data + m_Count; }
  const T* begin() const { return m_Data; }
  const T* end() const { return m_Data + m_Count; }

  // n == 0 releases the storage; n <= capacity changes only the count (later
  // elements keep their values); n > capacity reallocates to exactly n.
  // Negative n is ignored.
  void SetCount(int n) {
    if (n < 0 || n == m_Count) return;
    if (n == 0) {
      Clear();
      return;
    }
    if (n > m_Capacity) Reallocate(n);
    m_Count = n;
  }

  // Ensures room for n elements (exactly n when it grows); count unchanged.
  void Reserve(int n) {
    if (n > m_Capacity) Reallocate(n);
  }

  // Stores item after the last element. A full table first grows to at least
  // count + extra, and by half its size when that is more.
  void Append(const T& item, int extra = 0) {
    if (m_Count == m_Capacity) {
      // item may live in this table: keep a copy before the storage moves.
      T kept(item);
      Reallocate(GrownCapacity(extra));
      m_Data[m_Count++] = std::move(kept);
      return;
    }
    m_Data[m_Count++] = item;
  }

  // Removes n elements from start (n clipped to the end). Does nothing unless
  // n > 0 and 0 <= start < count. Leaves the storage exactly sized.
  void Delete(int start, int n) {
    if (n <= 0 || start < 0 || start >= m_Count) return;
    if (n > m_Count - start) n = m_Count - start;
    if (start + n == m_Count) {
      m_Count = start;
      Shrink();
      return;
    }
    const int remaining = m_Count - n;
    if constexpr (kRaw) {
      std::memmove(static_cast<void*>(m_Data + start), static_cast<const void*>(m_Data + start + n),
                   kElementBytes * static_cast<size_t>(m_Count - start - n));
      m_Count = remaining;
      Reallocate(remaining);
    } else {
      T* data = new T[remaining];
      MoveElements(data, m_Data, start);
      MoveElements(data + start, m_Data + start + n, m_Count - start - n);
      delete[] m_Data;
      m_Data = data;
      m_Count = remaining;
      m_Capacity = remaining;
    }
  }

  // Reallocates the storage to exactly count elements (none when empty).
  void Shrink() {
    if (m_Capacity == m_Count) return;
    if (m_Count == 0) {
      Clear();
      return;
    }
    Reallocate(m_Count);
  }

  // Index of the first element equal to item, or -1.
  int Find(const T& item) const {
    for (int32_t i = 0; i < m_Count; ++i)
      if (m_Data[i] == item) return i;
    return -1;
  }

  void Clear() {
    if constexpr (kRaw) {
      std::free(m_Data);
    } else {
      delete[] m_Data;
    }
    m_Data = nullptr;
    m_Count = 0;
    m_Capacity = 0;
  }

 private:
  // Trivially copyable elements live in malloc storage that realloc resizes
  // (large tables then grow without copying); all others in an array of
  // constructed elements.
  static constexpr bool kRaw = std::is_trivially_copyable_v<T>;
  // The bytes of one element; T is itself a pointer in tables of pointers.
  static constexpr size_t kElementBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

  static void MoveElements(T* to, T* from, int n) {
    for (int i = 0; i < n; ++i) to[i] = std::move(from[i]);
  }

  int GrownCapacity(int extra) const {
    int64_t wanted = static_cast<int64_t>(m_Count) + (extra > 0 ? extra : 1);
    const int64_t grown = static_cast<int64_t>(m_Count) + (m_Count > 1 ? m_Count / 2 : 1);
    if (grown > wanted) wanted = grown;
    return wanted > INT32_MAX ? INT32_MAX : static_cast<int>(wanted);
  }

  // Storage of exactly capacity elements holding the first min(count,
  // capacity) elements; the rest value-initialized.
  void Reallocate(int capacity) {
    const int kept = m_Count < capacity ? m_Count : capacity;
    if constexpr (kRaw) {
      void* data = std::realloc(m_Data, kElementBytes * static_cast<size_t>(capacity));
      if (!data) throw std::bad_alloc();
      m_Data = static_cast<T*>(data);
      for (int i = kept; i < capacity; ++i) ::new (static_cast<void*>(m_Data + i)) T();
    } else {
      T* data = new T[capacity];
      MoveElements(data, m_Data, kept);
      delete[] m_Data;
      m_Data = data;
    }
    m_Capacity = capacity;
    m_Count = kept;
  }

  void CopyFrom(const ORV_Table& other) {
    if (other.m_Count == 0) return;
    if constexpr (kRaw) {
      Reallocate(other.m_Count);
      std::memcpy(static_cast<void*>(m_Data), static_cast<const void*>(other.m_Data),
                  kElementBytes * static_cast<size_t>(other.m_Count));
    } else {
      m_Data = new T[other.m_Count];
      for (int32_t i = 0; i < other.m_Count; ++i) m_Data[i] = other.m_Data[i];
      m_Capacity = other.m_Count;
    }
    m_Count = other.m_Count;
  }

  void Steal(ORV_Table& other) {
    m_Data = other.m_Data;
    m_Count = other.m_Count;
    m_Capacity = other.m_Capacity;
    other.m_Data = nullptr;
    other.m_Count = 0;
    other.m_Capacity = 0;
  }

 protected:
  T* m_Data = nullptr;
  int32_t m_Count = 0;
  int32_t m_Capacity = 0;
};
