#pragma once
// Typed helpers for an object's Save and Load: plain values, arrays with
// their count (checked against what the chunk still holds before any room is
// made), strings, and references to other saved targets by number.

#include <string>
#include <type_traits>
#include <vector>

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/ReferenceTarget.h"

template <class T>
IOResult PutValue(ISave* s, const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint32_t n = 0;
  return s->Write(&v, sizeof(T), &n);
}

template <class T>
IOResult GetValue(ILoad* l, T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint32_t n = 0;
  return l->Read(&v, sizeof(T), &n);
}

template <class T>
IOResult PutArray(ISave* s, const std::vector<T>& v) {
  IOResult r = PutValue(s, uint32_t(v.size()));
  uint32_t n = 0;
  if (r == IO_OK && !v.empty()) r = s->Write(v.data(), uint32_t(v.size() * sizeof(T)), &n);
  return r;
}

template <class T>
IOResult GetArray(ILoad* l, std::vector<T>& v) {
  uint32_t count = 0;
  IOResult r = GetValue(l, count);
  if (r != IO_OK) return r;
  if (uint64_t(count) * sizeof(T) > l->BytesLeft()) return IO_ERROR;
  v.resize(count);
  uint32_t n = 0;
  return count ? l->Read(v.data(), uint32_t(count * sizeof(T)), &n) : IO_OK;
}

inline IOResult PutString(ISave* s, const std::string& v) { return s->WriteCString(v.c_str()); }

inline IOResult GetString(ILoad* l, std::string& v) {
  char buf[4096];
  IOResult r = l->ReadCString(buf, sizeof buf);
  v = r == IO_OK ? buf : "";
  return r;
}

inline IOResult PutRef(ISave* s, ReferenceTarget* t) { return PutValue(s, int32_t(s->GetRefID(t))); }

// The saved target, when it is of type T; null otherwise.
template <class T>
IOResult GetRef(ILoad* l, T*& out) {
  int32_t id = -1;
  IOResult r = GetValue(l, id);
  out = r == IO_OK ? dynamic_cast<T*>(l->GetRefTarget(id)) : nullptr;
  return r;
}
