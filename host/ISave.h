#pragma once
// Writing an object's data into a scene file: nested chunks, each a 16-bit
// identifier and the bytes written between BeginChunk and EndChunk.

#include <cstdint>

class ReferenceTarget;

enum IOResult { IO_OK = 0, IO_END = 1, IO_ERROR = 2 };

// Kinds of file a save object writes (SavingKind).
constexpr int SAVE_KIND_SCENE = 0;  // the main scene file
constexpr int SAVE_KIND_HOLD = 1;   // a temporary copy (hold, undo)

class ISave {
 public:
  virtual ~ISave() = default;
  virtual void BeginChunk(uint16_t id) = 0;
  // Closes the innermost open chunk; nothing when none is open.
  virtual void EndChunk() = 0;
  virtual IOResult Write(const void* buf, uint32_t nbytes, uint32_t* nwritten) = 0;
  // The characters and a terminating NUL.
  virtual IOResult WriteCString(const char* s) = 0;
  virtual int SavingKind() const { return SAVE_KIND_SCENE; }
  // The number by which a saved file refers to a target it also saves; -1
  // for none (or a target the file does not hold).
  virtual int GetRefID(ReferenceTarget*) { return -1; }
};
