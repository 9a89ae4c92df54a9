#pragma once
// ORV_MemoryPool: fixed-size object slots carved from small heap blocks.
//
// Contract: New/NewAligned return a slot of at least the requested size from a
// block with room, creating a block (pushed in front of the list) when none of
// the first ORV_POOL_SEARCHLIMIT blocks has one; Free returns a slot to its
// block and releases the block as soon as its last slot is free. Objects never
// move. A block is ORV_POOL_BLOCKSIZE bytes: a packed header, the alignment
// offset, ORV_POOL_SLOTAREA / slot-size slots, and a trailer (tail tag and a
// pointer back to the block start) directly after the last slot. A block only
// serves requests of the slot size it was made for, so a pool asked for
// several sizes (a pooled class with larger subclasses) stays sound. Free(null),
// Free while the pool holds no blocks, and pointers that are no slot start of
// this pool are ignored. Takes no locks.

#include <cstddef>
#include <cstdint>

class ORV_MemoryPool {
 public:
  static constexpr uint32_t ORV_POOL_SLOTAREA = 3840;
  static constexpr int ORV_POOL_SEARCHLIMIT = 500;
  static constexpr uint16_t ORV_POOL_NOSLOT = 65535;
  // Largest alignment NewAligned serves (blocks are allocated with it).
  static constexpr uint32_t ORV_POOL_MAXALIGN = 16;

  // Block header, fields in this order, no padding.
  struct __attribute__((packed)) BlockHeader {
    char m_HeadTag[4];  // "PoEl"
    BlockHeader* m_Next;
    BlockHeader* m_Previous;
    BlockHeader* m_Hint;  // a block with a free slot; kept on the first block only
    uint16_t m_Used;
    uint16_t m_SlotCount;
    uint16_t m_SlotSize;
    uint16_t m_FirstFree;  // ORV_POOL_NOSLOT: block full
    uint16_t m_Overhead;   // block size minus slot count x slot size
    uint16_t m_Zero;
    uint8_t m_AlignOffset;  // bytes from the end of the header to the first slot
    uint8_t m_Slack;        // slot size minus the requested size
  };
  static constexpr uint32_t ORV_POOL_HEADERSIZE = sizeof(BlockHeader);
  static constexpr uint32_t ORV_POOL_TRAILERSIZE = 4 + sizeof(void*);
  // The header ends at an address that is 42 mod 16 in a 16-aligned block, so
  // no alignment up to ORV_POOL_MAXALIGN needs more than this offset.
  static constexpr uint32_t ORV_POOL_MAXALIGNOFFSET =
      (ORV_POOL_MAXALIGN - ORV_POOL_HEADERSIZE % ORV_POOL_MAXALIGN) % ORV_POOL_MAXALIGN;
  static constexpr uint32_t ORV_POOL_BLOCKSIZE =
      ORV_POOL_HEADERSIZE + ORV_POOL_MAXALIGNOFFSET + ORV_POOL_SLOTAREA + ORV_POOL_TRAILERSIZE;

  // Constant-initialized, so static pools are usable before any dynamic
  // initialization of the library runs.
  constexpr ORV_MemoryPool() = default;
  ~ORV_MemoryPool() { FreeAll(); }
  ORV_MemoryPool(const ORV_MemoryPool&) = delete;
  ORV_MemoryPool& operator=(const ORV_MemoryPool&) = delete;

  // NewAligned(size, 8).
  void* New(uint32_t size) { return NewAligned(size, 8); }
  // A slot for size bytes at a multiple of alignment (a power of two up to
  // ORV_POOL_MAXALIGN). Null when the request cannot be served: a slot over
  // ORV_POOL_SLOTAREA bytes, a bad alignment, or no memory.
  void* NewAligned(uint32_t size, uint32_t alignment);
  // Returns p's slot to its block; releases the block when it becomes empty.
  void Free(void* p);
  // Releases every block, whether or not slots are in use; runs no destructors.
  void FreeAll();

  // Inspection, for tests and statistics.
  const BlockHeader* GetHead() const { return m_Head; }
  int BlockCount() const;

 private:
  BlockHeader* NewBlock(uint16_t slotSize, uint32_t alignment, uint32_t requested);
  void ReleaseBlock(BlockHeader* block);
  BlockHeader* FindBlockOf(const char* p) const;

  BlockHeader* m_Head = nullptr;
  // Set while blocks of different slot sizes coexist; Free then finds blocks
  // by walking the list, since the trailer search assumes one slot size.
  bool m_MixedSizes = false;
  // Free slots over all blocks. When it is 0 the bounded search could find
  // nothing, so a new block is made at once.
  size_t m_FreeSlots = 0;
};

// Gives a class its own static pool: operator new takes objects from it and
// operator delete returns them. Put ORV_POOLED_CLASS(Class) inside the class
// body and ORV_POOLED_CLASS_POOL(Class) in exactly one .cpp file. A null
// result of the pool makes the new-expression yield null (operator new is
// noexcept); placement new stays available. The macro leaves the class body in
// public access.
#define ORV_POOLED_CLASS(Class)                                                             \
 public:                                                                                    \
  static void* operator new(std::size_t size) noexcept {                                    \
    return Class::s_Pool.New(size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size)); \
  }                                                                                         \
  static void operator delete(void* p) noexcept { Class::s_Pool.Free(p); }                  \
  static void* operator new(std::size_t, void* where) noexcept { return where; }            \
  static void operator delete(void*, void*) noexcept {}                                     \
  static ORV_MemoryPool& GetPool() { return Class::s_Pool; }                                \
                                                                                            \
 private:                                                                                   \
  static ORV_MemoryPool s_Pool;                                                             \
                                                                                            \
 public:

#define ORV_POOLED_CLASS_POOL(Class) constinit ORV_MemoryPool Class::s_Pool
