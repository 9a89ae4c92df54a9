/*
 * Hands out slots of equal size from memory blocks kept in a doubly linked list. NewAligned pops a
 * slot from a block that fits or puts a new block at the front; Free finds the owning block from
 * the bare pointer, pushes the slot back and releases the block once it is unused. A free slot
 * holds the index of the next free one in its first two bytes, so the free list needs no memory of
 * its own. Only the first block's m_Hint counts, so it has to move along whenever the first block
 * changes.
 */
#include "foundation/ORV_MemoryPool.h"

#include <cstring>
#include <new>

namespace {

using BlockHeader = ORV_MemoryPool::BlockHeader;

constexpr char kHeadTag[4] = {'P', 'o', 'E', 'l'};
constexpr char kTailTag[4] = {'p', 'O', 'e', 'L'};

char* SlotArea(const BlockHeader* b) {
  return const_cast<char*>(reinterpret_cast<const char*>(b)) + ORV_MemoryPool::ORV_POOL_HEADERSIZE + b->m_AlignOffset;
}

char* SlotAreaEnd(const BlockHeader* b) { return SlotArea(b) + static_cast<size_t>(b->m_SlotCount) * b->m_SlotSize; }

// True when p is the start of one of b's slots.
bool HoldsSlot(const BlockHeader* b, const char* p) {
  const char* area = SlotArea(b);
  // A pointer into the middle of a slot is refused.
  return p >= area && p < SlotAreaEnd(b) && (p - area) % b->m_SlotSize == 0;
}

uint16_t ReadIndex(const char* slot) {
  uint16_t index;
  std::memcpy(&index, slot, sizeof(index));
  return index;
}

void WriteIndex(char* slot, uint16_t index) { std::memcpy(slot, &index, sizeof(index)); }

// A block can serve a request when it has a free slot of the wanted size at
// the wanted alignment.
bool Serves(const BlockHeader* b, uint16_t slotSize, uint32_t alignment) {
  // Checking the first slot is enough, since NewAligned makes the slot size a multiple of the
  // alignment.
  return b && b->m_FirstFree != ORV_MemoryPool::ORV_POOL_NOSLOT && b->m_SlotSize == slotSize &&
         reinterpret_cast<uintptr_t>(SlotArea(b)) % alignment == 0;
}

}  // namespace

void* ORV_MemoryPool::NewAligned(uint32_t size, uint32_t alignment) {
  // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 12 & 11 is 8.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > ORV_POOL_MAXALIGN) return nullptr;
  // Tested before rounding, so that size + 3 cannot overflow.
  if (size > ORV_POOL_SLOTAREA) return nullptr;
  uint32_t slotSize = (size + 3) & ~3u;
  if (slotSize < 8) slotSize = 8;
  // Size 20 with alignment 16 becomes 32; size 0 with alignment 4 still takes 8 bytes.
  slotSize = (slotSize + alignment - 1) & ~(alignment - 1);
  if (slotSize > ORV_POOL_SLOTAREA) return nullptr;
  const uint16_t wanted = static_cast<uint16_t>(slotSize);

  BlockHeader* block = nullptr;
  if (Serves(m_Head, wanted, alignment)) {
    block = m_Head;
  } else if (m_Head && Serves(m_Head->m_Hint, wanted, alignment)) {
    block = m_Head->m_Hint;
  } else if (m_FreeSlots > 0) {
    int examined = 0;
    // The walk is bounded, so a free slot further down the list can be passed over in favour of a
    // new block.
    for (BlockHeader* b = m_Head; b && examined < ORV_POOL_SEARCHLIMIT; b = b->m_Next, ++examined) {
      if (Serves(b, wanted, alignment)) {
        block = b;
        break;
      }
    }
  }

  if (!block) {
    block = NewBlock(wanted, alignment, size);
    if (!block) return nullptr;
    if (m_Head) {
      // Comparing with the first block suffices: while the flag is clear, all blocks share its
      // size.
      if (m_Head->m_SlotSize != wanted) m_MixedSizes = true;
      m_Head->m_Previous = block;
      block->m_Hint = m_Head->m_Hint;
      m_Head->m_Hint = nullptr;
    }
    block->m_Next = m_Head;
    m_Head = block;
    m_FreeSlots += block->m_SlotCount;
  }

  char* slot = SlotArea(block) + static_cast<size_t>(block->m_FirstFree) * block->m_SlotSize;
  // The next index has to be read before the caller overwrites the slot.
  block->m_FirstFree = ReadIndex(slot);
  ++block->m_Used;
  --m_FreeSlots;
  return slot;
}

ORV_MemoryPool::BlockHeader* ORV_MemoryPool::NewBlock(uint16_t slotSize, uint32_t alignment, uint32_t requested) {
  void* memory = ::operator new(ORV_POOL_BLOCKSIZE, std::align_val_t(ORV_POOL_MAXALIGN), std::nothrow);
  if (!memory) return nullptr;
  // Zeroing also clears the links, the hint and the use count.
  std::memset(memory, 0, ORV_POOL_BLOCKSIZE);
  char* start = static_cast<char*>(memory);
  BlockHeader* b = static_cast<BlockHeader*>(memory);
  std::memcpy(b->m_HeadTag, kHeadTag, sizeof(kHeadTag));
  b->m_SlotCount = static_cast<uint16_t>(ORV_POOL_SLOTAREA / slotSize);
  b->m_SlotSize = slotSize;
  b->m_FirstFree = 0;
  b->m_Overhead = static_cast<uint16_t>(ORV_POOL_BLOCKSIZE - b->m_SlotCount * slotSize);
  const uintptr_t headerEnd = reinterpret_cast<uintptr_t>(start + ORV_POOL_HEADERSIZE);
  // The outer modulo turns a full step into 0: with alignment 16, a remainder of 8 gives 8 and a
  // remainder of 0 gives 0.
  b->m_AlignOffset = static_cast<uint8_t>((alignment - headerEnd % alignment) % alignment);
  b->m_Slack = static_cast<uint8_t>(slotSize - requested);

  char* area = SlotArea(b);
  // Three slots are chained 0, 1, 2, so a fresh block is used in address order.
  for (uint16_t i = 0; i < b->m_SlotCount; ++i)
    WriteIndex(area + static_cast<size_t>(i) * slotSize, i + 1 < b->m_SlotCount ? i + 1 : ORV_POOL_NOSLOT);
  // The trailer follows the last slot directly, not the end of the block, so FindBlockOf can reach
  // it in whole slot steps.
  char* trailer = SlotAreaEnd(b);
  std::memcpy(trailer, kTailTag, sizeof(kTailTag));
  std::memcpy(trailer + sizeof(kTailTag), &start, sizeof(start));
  return b;
}

ORV_MemoryPool::BlockHeader* ORV_MemoryPool::FindBlockOf(const char* p) const {
  // Needs a non-empty list, which Free checks beforehand.
  BlockHeader* hint = m_Head->m_Hint;
  if (hint && HoldsSlot(hint, p)) return hint;
  if (HoldsSlot(m_Head, p)) return m_Head;

  if (m_MixedSizes) {
    for (BlockHeader* b = m_Head->m_Next; b; b = b->m_Next)
      if (HoldsSlot(b, p)) return b;
    return nullptr;
  }

  // Every block has the head's slot size: stepping from a slot start by that
  // size reaches the block's trailer, which points back to the block.
  const size_t step = m_Head->m_SlotSize;
  const char* q = p;
  // With 100 slots, slot 97 meets the trailer after 3 steps and slot 0 after 100, hence the <=.
  for (int i = 0; i <= m_Head->m_SlotCount; ++i, q += step) {
    if (std::memcmp(q, kTailTag, sizeof(kTailTag)) != 0) continue;
    const char* start;
    std::memcpy(&start, q + sizeof(kTailTag), sizeof(start));
    // The range test has to come before the head tag is read through start.
    if (start >= p || p - start >= static_cast<ptrdiff_t>(ORV_POOL_BLOCKSIZE)) continue;
    if (std::memcmp(start, kHeadTag, sizeof(kHeadTag)) != 0) continue;
    const BlockHeader* b = reinterpret_cast<const BlockHeader*>(start);
    // Object data that happens to look like a trailer fails these checks.
    if (SlotAreaEnd(b) == q && HoldsSlot(b, p)) return const_cast<BlockHeader*>(b);
  }
  return nullptr;
}

void ORV_MemoryPool::Free(void* pointer) {
  if (!pointer || !m_Head) return;
  char* p = static_cast<char*>(pointer);
  BlockHeader* block = FindBlockOf(p);
  if (!block) return;

  --block->m_Used;
  ++m_FreeSlots;
  // Last in, first out: if slot 5 was first and slot 2 is freed, slot 2 stores 5 and becomes the
  // next one handed out.
  WriteIndex(p, block->m_FirstFree);
  block->m_FirstFree = static_cast<uint16_t>((p - SlotArea(block)) / block->m_SlotSize);

  if (block->m_Used == 0) {
    ReleaseBlock(block);
  } else {
    m_Head->m_Hint = block;
  }
}

void ORV_MemoryPool::ReleaseBlock(BlockHeader* block) {
  BlockHeader* next = block->m_Next;
  if (block == m_Head) {
    m_Head = next;
    if (m_Head) {
      m_Head->m_Previous = nullptr;
      m_Head->m_Hint = block->m_Hint;  // the list's hint moves to the new first block
    }
  } else {
    block->m_Previous->m_Next = next;
    if (next) next->m_Previous = block->m_Previous;
  }
  // Also covers a first block that was its own hint, copied to the new first block just above; it
  // would otherwise point to freed memory.
  if (m_Head && (m_Head->m_Hint == nullptr || m_Head->m_Hint == block)) m_Head->m_Hint = next;
  if (!m_Head) m_MixedSizes = false;
  // Exact because Free has already counted the last slot, so all slots of the block are in the
  // total.
  m_FreeSlots -= block->m_SlotCount;
  ::operator delete(block, std::align_val_t(ORV_POOL_MAXALIGN));
}

void ORV_MemoryPool::FreeAll() {
  BlockHeader* b = m_Head;
  while (b) {
    // Read before the delete, which takes the link away with the block.
    BlockHeader* next = b->m_Next;
    ::operator delete(b, std::align_val_t(ORV_POOL_MAXALIGN));
    b = next;
  }
  m_Head = nullptr;
  m_MixedSizes = false;
  m_FreeSlots = 0;
}

int ORV_MemoryPool::BlockCount() const {
  int count = 0;
  for (const BlockHeader* b = m_Head; b; b = b->m_Next) ++count;
  return count;
}
