#pragma once
// Reading an object's data back from a scene file: open the next chunk, ask
// its identifier, read its bytes or its sub-chunks, close it. Reads never go
// past the end of the open chunk.

#include <cstdint>

#include "host/ISave.h"

class ILoad {
 public:
  virtual ~ILoad() = default;
  // Opens the next chunk inside the current one: IO_OK, IO_END when there is
  // none left, IO_ERROR for a damaged header.
  virtual IOResult OpenChunk() = 0;
  virtual uint16_t CurChunkID() const = 0;
  // Skips what is left of the open chunk and closes it.
  virtual IOResult CloseChunk() = 0;
  // IO_ERROR (and *nread short) when fewer than nbytes remain in the chunk.
  virtual IOResult Read(void* buf, uint32_t nbytes, uint32_t* nread) = 0;
  // A NUL-terminated string of the open chunk into buf (at most size - 1
  // characters kept); IO_ERROR when no terminator is there.
  virtual IOResult ReadCString(char* buf, uint32_t size) = 0;
  // Bytes left in the open chunk (to check a count before making room).
  virtual uint64_t BytesLeft() const = 0;
  // The target a saved reference number stands for; null when unknown.
  virtual ReferenceTarget* GetRefTarget(int) { return nullptr; }
};
