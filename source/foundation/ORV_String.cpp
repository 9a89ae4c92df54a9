/*
 * Keeps an owned buffer and its length in step through copying, moving, formatting and editing.
 * Text copied in goes through Assign, which fills a new buffer before dropping the old one; Resize
 * and += keep the same order themselves, so a failed allocation leaves the old text intact. Copies
 * and comparisons between strings use the stored length, so embedded NULs count, while C strings
 * are measured with strlen and end at their first NUL.
 */
#include "foundation/ORV_String.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Target of out-of-range writes through the mutable operator[]. One per
// thread, so concurrent misuse on different strings is no data race.
thread_local char s_Scratch = 0;

// The extra byte holds the terminator; widening before the addition keeps it from overflowing
// int32_t. Failure comes back as null, which callers test.
char* AllocateText(int32_t length) { return new (std::nothrow) char[static_cast<size_t>(length) + 1]; }

}  // namespace

ORV_String::ORV_String(const char* text) {
  if (text) Assign(text, static_cast<int32_t>(std::strlen(text)));
}

// The explicit length 1 makes even '\0' a one-character string rather than an empty one.
ORV_String::ORV_String(char c) { Assign(&c, 1); }

ORV_String::ORV_String(const ORV_String& other) { Assign(other.m_Data, other.m_Length); }

ORV_String::ORV_String(ORV_String&& other) noexcept : m_Data(other.m_Data), m_Length(other.m_Length) {
  // Without this reset both destructors would delete the same buffer.
  other.m_Data = nullptr;
  other.m_Length = 0;
}

ORV_String::~ORV_String() { Release(); }

void ORV_String::Release() {
  delete[] m_Data;
  m_Data = nullptr;
  m_Length = 0;
}

bool ORV_String::Assign(const char* text, int32_t length) {
  // Copying an empty string arrives here with null text and counts as success.
  if (!text || length <= 0) {
    Release();
    return true;
  }
  char* data = AllocateText(length);
  if (!data) return false;
  std::memcpy(data, text, static_cast<size_t>(length));
  data[length] = '\0';
  delete[] m_Data;  // after the copy: text may point into the old buffer
  m_Data = data;
  m_Length = length;
  return true;
}

ORV_String& ORV_String::operator=(const char* text) {
  if (!text) {
    Release();
  } else {
    Assign(text, static_cast<int32_t>(std::strlen(text)));
  }
  return *this;
}

ORV_String& ORV_String::operator=(const ORV_String& other) {
  if (this != &other) Assign(other.m_Data, other.m_Length);
  return *this;
}

ORV_String& ORV_String::operator=(ORV_String&& other) noexcept {
  if (this != &other) {
    Release();
    m_Data = other.m_Data;
    m_Length = other.m_Length;
    other.m_Data = nullptr;
    other.m_Length = 0;
  }
  return *this;
}

ORV_String& ORV_String::operator=(char c) {
  Assign(&c, 1);
  return *this;
}

char& ORV_String::operator[](int i) {
  // Index m_Length is refused too, so the terminator cannot be overwritten.
  if (i < 0 || i >= m_Length) {
    s_Scratch = '\0';
    return s_Scratch;
  }
  return m_Data[i];
}

char ORV_String::operator[](int i) const { return (i < 0 || i >= m_Length) ? '\0' : m_Data[i]; }

bool ORV_String::operator==(const ORV_String& other) const {
  if (m_Length != other.m_Length) return false;
  return m_Length == 0 || std::memcmp(m_Data, other.m_Data, static_cast<size_t>(m_Length)) == 0;
}

bool ORV_String::Compare(const char* text) const {
  if (m_Length == 0) return text == nullptr;
  if (!text) return false;
  // strlen stops at the first NUL, so a string with an embedded NUL matches no C string.
  return std::strlen(text) == static_cast<size_t>(m_Length) &&
         std::memcmp(m_Data, text, static_cast<size_t>(m_Length)) == 0;
}

int ORV_String::Format(const char* format, ...) {
  if (!format) return -1;
  // Formatting here first lets an argument point into this string's own text, which Assign
  // replaces only afterwards. A 600-character result is stored and returned as 511.
  char buffer[ORV_STRING_FORMATSIZE];
  va_list args;
  va_start(args, format);
  const int produced = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (produced < 0) return -1;
  // vsnprintf reports the untruncated length; the buffer holds at most size - 1.
  const int stored = produced < ORV_STRING_FORMATSIZE ? produced : ORV_STRING_FORMATSIZE - 1;
  if (!Assign(buffer, stored)) return -1;
  return stored;
}

void ORV_String::Resize(int n) {
  if (n < 0 || n == m_Length) return;
  if (n == 0) {
    Release();
    return;
  }
  char* data = AllocateText(n);
  if (!data) return;
  // Growing from 3 to 5 keeps 3 characters and adds 2 spaces; shrinking from 5 to 2 keeps 2 and
  // adds none.
  const int kept = n < m_Length ? n : m_Length;
  if (kept > 0) std::memcpy(data, m_Data, static_cast<size_t>(kept));
  std::memset(data + kept, ' ', static_cast<size_t>(n - kept));
  data[n] = '\0';
  delete[] m_Data;
  m_Data = data;
  m_Length = n;
}

ORV_String ORV_String::operator+(const ORV_String& other) const {
  ORV_String result(*this);
  result += other;
  return result;
}

ORV_String& ORV_String::operator+=(const ORV_String& other) {
  if (other.m_Length == 0) return *this;
  // Summed in 64 bits because two int32_t lengths can overflow; a total beyond the limit leaves
  // the string unchanged.
  const int64_t total = static_cast<int64_t>(m_Length) + other.m_Length;
  if (total > INT32_MAX - 1) return *this;
  char* data = AllocateText(static_cast<int32_t>(total));
  if (!data) return *this;
  if (m_Length > 0) std::memcpy(data, m_Data, static_cast<size_t>(m_Length));
  // other may be *this: its buffer is still intact here.
  std::memcpy(data + m_Length, other.m_Data, static_cast<size_t>(other.m_Length));
  data[total] = '\0';
  delete[] m_Data;
  m_Data = data;
  m_Length = static_cast<int32_t>(total);
  return *this;
}

ORV_String& ORV_String::ToLower() {
  // tolower is undefined for negative values other than EOF, hence the unsigned char cast.
  for (int32_t i = 0; i < m_Length; ++i)
    m_Data[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_Data[i])));
  return *this;
}

ORV_String& ORV_String::ToUpper() {
  for (int32_t i = 0; i < m_Length; ++i)
    m_Data[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_Data[i])));
  return *this;
}
