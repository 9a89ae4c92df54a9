#pragma once
// ORV_String: an owned, NUL-terminated byte string.
//
// Contract: an empty string owns no buffer (GetText() is null, Length() is 0);
// a non-empty one owns exactly Length() + 1 bytes. Assigning an empty or null
// text releases the buffer. Out-of-range indexing never touches the buffer.
// Operations that allocate leave the string unchanged when allocation fails.
// Characters are single bytes; embedded NULs (from assigning '\0') count.

#include <cstdint>

class ORV_String {
 public:
  // Size of the working buffer of Format; longer results are cut to
  // ORV_STRING_FORMATSIZE - 1 characters.
  static constexpr int ORV_STRING_FORMATSIZE = 512;

  ORV_String() = default;
  ORV_String(const char* text);  // null or "" gives the empty string
  explicit ORV_String(char c);   // one character, NUL included
  ORV_String(const ORV_String& other);
  ORV_String(ORV_String&& other) noexcept;
  ~ORV_String();

  ORV_String& operator=(const char* text);
  ORV_String& operator=(const ORV_String& other);
  ORV_String& operator=(ORV_String&& other) noexcept;
  ORV_String& operator=(char c);

  int32_t Length() const { return m_Length; }
  // The characters, or null for the empty string.
  const char* GetText() const { return m_Data; }
  char* GetText() { return m_Data; }

  // Character i; outside 0 .. Length()-1 a shared scratch character (reset to
  // NUL on every such access) whose writes change no string.
  char& operator[](int i);
  // Character i; NUL outside 0 .. Length()-1.
  char operator[](int i) const;

  bool operator==(const ORV_String& other) const;
  bool operator!=(const ORV_String& other) const { return !(*this == other); }

  // Exact, case-sensitive comparison with a C string. The empty string equals
  // only a null pointer; a non-empty string never equals a null pointer.
  bool Compare(const char* text) const;

  // printf-style formatting into a working buffer of ORV_STRING_FORMATSIZE
  // bytes; the result (cut safely if longer) is assigned. A null format, an
  // encoding error or a failed allocation leaves the string unchanged and
  // returns -1; otherwise returns the number of characters stored.
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // n < 0 or n == Length(): nothing; n == 0: empty; otherwise n characters:
  // the first min(n, Length()) kept, the rest spaces.
  void Resize(int n);

  ORV_String operator+(const ORV_String& other) const;
  ORV_String& operator+=(const ORV_String& other);

  ORV_String& ToLower();
  ORV_String& ToUpper();

 private:
  // Replaces the contents by length bytes of text (text may alias m_Data).
  // Returns false, leaving the string unchanged, when allocation fails.
  bool Assign(const char* text, int32_t length);
  void Release();

  char* m_Data = nullptr;
  int32_t m_Length = 0;
};
