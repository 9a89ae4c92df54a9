/*
 * Exercises a pool that divides blocks into equal slots, reading the block headers directly to
 * check its bookkeeping. Blocks form a doubly linked list with the newest in front, and the head
 * also keeps a hint to a block with room. New takes the first slot from a block's chain of free
 * indices; Free finds the owning block, puts the slot at the front of that chain and releases the
 * block once it is empty. Many steps depend on exact capacity: 68 slots of 56 bytes fill one
 * block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "foundation/ORV_MemoryPool.h"

namespace {

using Pool = ORV_MemoryPool;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A pooled class of 56 bytes, as the environment entities are.
struct Entity56 {
  ORV_POOLED_CLASS(Entity56)
  char m_Bytes[56];
};
ORV_POOLED_CLASS_POOL(Entity56);

// A subclass asks its base's pool for more bytes.
struct Base24 {
  // The tests delete subclass objects through a Base24 pointer, which requires the virtual
  // destructor.
  ORV_POOLED_CLASS(Base24)
  virtual ~Base24() = default;
  char m_Bytes[16];
};
ORV_POOLED_CLASS_POOL(Base24);
// It inherits the base's allocation functions, so its 40-byte objects, 24 from the base plus 16,
// share one pool with the 24-byte ones.
struct Derived40 : Base24 {
  char m_More[16];
};

}  // namespace

TEST(OrvMemoryPool, BlockLayoutHoldsEightBytePointers) {
  EXPECT_EQ(Pool::ORV_POOL_HEADERSIZE, 42u);
  EXPECT_EQ(Pool::ORV_POOL_TRAILERSIZE, 12u);
  // The sum is 3900 bytes: header, room for shifting the first slot into alignment, 3840 bytes of
  // slots, and a trailer made of a four-byte tag and a pointer.
  EXPECT_EQ(Pool::ORV_POOL_BLOCKSIZE, 42u + 6u + 3840u + 12u);
  // An eight-byte pointer at offset 4 shows that the header is packed. Padding or a reordered
  // field would move the slots that follow.
  EXPECT_EQ(offsetof(Pool::BlockHeader, m_Next), 4u);
  EXPECT_EQ(offsetof(Pool::BlockHeader, m_Hint), 20u);
  EXPECT_EQ(offsetof(Pool::BlockHeader, m_Used), 28u);
  EXPECT_EQ(offsetof(Pool::BlockHeader, m_AlignOffset), 40u);
}

TEST(OrvMemoryPool, NewBlockGeometryForA56ByteObject) {
  Pool pool;
  char* p = static_cast<char*>(pool.New(56));
  ASSERT_NE(p, nullptr);
  const Pool::BlockHeader* b = pool.GetHead();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(b->m_HeadTag, "PoEl", 4), 0);
  EXPECT_EQ(b->m_SlotSize, 56);
  // 3840 / 56 is 68.57, rounded down to 68. The overhead is what the slots leave of the block,
  // 3900 - 3808 = 92.
  EXPECT_EQ(b->m_SlotCount, 68);
  EXPECT_EQ(b->m_Used, 1);
  // Slot 0 has just been handed out, so the free chain now starts at index 1.
  EXPECT_EQ(b->m_FirstFree, 1);
  EXPECT_EQ(b->m_Overhead, Pool::ORV_POOL_BLOCKSIZE - 68 * 56);
  EXPECT_EQ(b->m_Zero, 0);
  EXPECT_EQ(b->m_Slack, 0);
  const char* start = reinterpret_cast<const char*>(b);
  EXPECT_EQ(p, start + Pool::ORV_POOL_HEADERSIZE + b->m_AlignOffset);
  EXPECT_EQ(Address(p) % 8, 0u);
  // The trailer directly follows the last slot and points back to the block.
  const char* trailer = p + 68 * 56;
  EXPECT_EQ(std::memcmp(trailer, "pOeL", 4), 0);
  const char* back;
  // The slots end on an eight-byte boundary, so the pointer four bytes further on is misaligned
  // and has to be copied out instead of dereferenced.
  std::memcpy(&back, trailer + 4, sizeof(back));
  EXPECT_EQ(back, start);
  EXPECT_LE(trailer + Pool::ORV_POOL_TRAILERSIZE, start + Pool::ORV_POOL_BLOCKSIZE);
}

TEST(OrvMemoryPool, SlotGeometryTable) {
  struct Case {
    uint32_t size, alignment;
    uint16_t slotSize, slotCount;
    uint8_t slack;
  };
  // The size is rounded up to the alignment, with a minimum slot of 8 bytes: 13 at alignment 4
  // becomes 16 with slack 3, and 3840 / 16 gives 240 slots. A size of 3 at alignment 2 becomes 8
  // rather than 4, and even size 0 takes a full slot.
  const Case cases[] = {
      {1, 8, 8, 480, 7},  {0, 8, 8, 480, 8},  {13, 4, 16, 240, 3},   {13, 8, 16, 240, 3},  {18, 16, 32, 120, 14},
      {56, 4, 56, 68, 0}, {57, 8, 64, 60, 7}, {3840, 8, 3840, 1, 0}, {100, 1, 100, 38, 0}, {3, 2, 8, 480, 5},
  };
  for (const Case& c : cases) {
    Pool pool;
    void* p = pool.NewAligned(c.size, c.alignment);
    ASSERT_NE(p, nullptr) << c.size;
    const Pool::BlockHeader* b = pool.GetHead();
    EXPECT_EQ(b->m_SlotSize, c.slotSize) << c.size << "/" << c.alignment;
    EXPECT_EQ(b->m_SlotCount, c.slotCount) << c.size << "/" << c.alignment;
    EXPECT_EQ(b->m_Slack, c.slack) << c.size << "/" << c.alignment;
    EXPECT_EQ(Address(p) % c.alignment, 0u) << c.size << "/" << c.alignment;
    EXPECT_LE(b->m_AlignOffset, Pool::ORV_POOL_MAXALIGNOFFSET);
  }
}

TEST(OrvMemoryPool, RejectsRequestsItCannotServe) {
  Pool pool;
  EXPECT_EQ(pool.NewAligned(3841, 8), nullptr);
  EXPECT_EQ(pool.NewAligned(16, 3), nullptr);
  EXPECT_EQ(pool.NewAligned(16, 0), nullptr);
  // 32 is a power of two but above the supported alignment, while 16 is still served.
  EXPECT_EQ(pool.NewAligned(16, 32), nullptr);
  // A refused request must not leave a block behind.
  EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(OrvMemoryPool, FreeOfNullOrOnAnEmptyPoolIsIgnored) {
  Pool pool;
  int outside = 0;
  pool.Free(nullptr);
  pool.Free(&outside);
  // Free links a slot by writing an index into it, so the unchanged value shows that the foreign
  // address was left alone.
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(OrvMemoryPool, SixtyNinthObjectOpensASecondBlockAndEmptyBlocksAreReleased) {
  Pool pool;
  std::vector<void*> first;
  for (int i = 0; i < 68; ++i) first.push_back(pool.New(56));
  EXPECT_EQ(pool.BlockCount(), 1);
  EXPECT_EQ(pool.GetHead()->m_FirstFree, Pool::ORV_POOL_NOSLOT);
  // Slots are handed out in index order from a fresh block.
  for (int i = 1; i < 68; ++i) EXPECT_EQ(static_cast<char*>(first[i]) - static_cast<char*>(first[i - 1]), 56);

  void* extra = pool.New(56);
  EXPECT_EQ(pool.BlockCount(), 2);
  const Pool::BlockHeader* second = pool.GetHead();
  EXPECT_EQ(second->m_Used, 1);
  EXPECT_EQ(second->m_Next->m_Previous, second);

  // Freeing the whole first block returns it to the heap; the second stays.
  for (void* p : first) pool.Free(p);
  EXPECT_EQ(pool.BlockCount(), 1);
  EXPECT_EQ(pool.GetHead(), second);
  EXPECT_EQ(pool.GetHead()->m_Previous, nullptr);
  pool.Free(extra);
  EXPECT_EQ(pool.BlockCount(), 0);
  EXPECT_EQ(pool.GetHead(), nullptr);
}

TEST(OrvMemoryPool, FreedSlotsAreReusedLastFreedFirst) {
  Pool pool;
  std::vector<void*> p;
  for (int i = 0; i < 10; ++i) p.push_back(pool.New(56));
  pool.Free(p[3]);
  pool.Free(p[7]);
  EXPECT_EQ(pool.GetHead()->m_FirstFree, 7);
  uint16_t chained;
  // The first two bytes of a free slot hold the index of the next free one, so slot 7 leads to
  // slot 3.
  std::memcpy(&chained, p[7], sizeof(chained));
  EXPECT_EQ(chained, 3);
  EXPECT_EQ(pool.New(56), p[7]);
  EXPECT_EQ(pool.New(56), p[3]);
  EXPECT_EQ(pool.GetHead()->m_Used, 10);
}

TEST(OrvMemoryPool, FreeInAnOlderBlockSetsTheHintAndNewUsesIt) {
  Pool pool;
  std::vector<void*> all;
  for (int i = 0; i < 68 * 3; ++i) all.push_back(pool.New(56));  // three full blocks
  ASSERT_EQ(pool.BlockCount(), 3);
  const Pool::BlockHeader* head = pool.GetHead();
  // all[5] lives in the oldest block, the list's last; neither hint nor head.
  pool.Free(all[5]);
  const Pool::BlockHeader* oldest = head->m_Next->m_Next;
  EXPECT_EQ(head->m_Hint, oldest);
  EXPECT_EQ(oldest->m_Used, 67);
  // The head block is full, so it is the hint that leads New to the oldest block without opening
  // another.
  EXPECT_EQ(pool.New(56), all[5]);
  EXPECT_EQ(pool.BlockCount(), 3);

  // A new block takes over the head's hint.
  pool.Free(all[70]);  // middle block
  const Pool::BlockHeader* middle = head->m_Next;
  EXPECT_EQ(head->m_Hint, middle);
  EXPECT_EQ(pool.New(56), all[70]);
  void* fourth = pool.New(56);  // all full: a fourth block in front
  EXPECT_EQ(pool.BlockCount(), 4);
  EXPECT_EQ(pool.GetHead()->m_Hint, middle);
  EXPECT_EQ(head->m_Hint, nullptr);
  pool.Free(fourth);
  EXPECT_EQ(pool.GetHead(), head);
  for (void* p : all) pool.Free(p);
  EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(OrvMemoryPool, RandomAllocationAndReleaseStaysConsistent) {
  Pool pool;
  std::mt19937 rng(420);
  std::vector<char*> live;
  std::set<char*> unique;
  for (int step = 0; step < 40000; ++step) {
    // Two of three steps allocate, so the pool grows by about 13,300 objects, or nearly 200
    // blocks, while frees keep hitting blocks of different ages.
    if (live.empty() || rng() % 3 != 0) {
      char* p = static_cast<char*>(pool.New(56));
      ASSERT_NE(p, nullptr);
      ASSERT_TRUE(unique.insert(p).second) << "slot handed out twice";
      // The fill value comes from the slot's own address, so the later check needs no record of it
      // and notices a chain index or a neighbour's data written into a live object.
      std::memset(p, static_cast<int>(Address(p) & 0xff), 56);
      live.push_back(p);
    } else {
      const size_t i = rng() % live.size();
      char* p = live[i];
      // Nobody wrote over the object while it was live.
      for (int k = 0; k < 56; ++k) ASSERT_EQ(static_cast<unsigned char>(p[k]), Address(p) & 0xff);
      pool.Free(p);
      unique.erase(p);
      // The last entry fills the gap, which avoids shifting the vector; the order of live objects
      // does not matter.
      live[i] = live.back();
      live.pop_back();
    }
  }
  int used = 0;
  for (const Pool::BlockHeader* b = pool.GetHead(); b; b = b->m_Next) {
    EXPECT_GT(b->m_Used, 0);  // no empty block is kept
    used += b->m_Used;
  }
  EXPECT_EQ(used, static_cast<int>(live.size()));
  for (char* p : live) pool.Free(p);
  EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(OrvMemoryPool, ObjectDataLookingLikeATrailerDoesNotMisleadFree) {
  Pool pool;
  std::vector<char*> p;
  for (int i = 0; i < 68 * 2; ++i) p.push_back(static_cast<char*>(pool.New(56)));
  // Fake trailers in every object of the oldest block, pointing to its start.
  const Pool::BlockHeader* oldest = pool.GetHead()->m_Next;
  const char* start = reinterpret_cast<const char*>(oldest);
  for (int i = 0; i < 68; ++i) {
    std::memcpy(p[i], "pOeL", 4);
    std::memcpy(p[i] + 4, &start, sizeof(start));
  }
  // The forged trailers even carry the right block address. The count must still fall by one and
  // the slot must get index 10, so neither the owner nor the index may come from object data.
  pool.Free(p[10]);
  EXPECT_EQ(oldest->m_Used, 67);
  EXPECT_EQ(oldest->m_FirstFree, 10);
  // Slot 10 is already free and must not be released twice.
  for (int i = 0; i < 68 * 2; ++i)
    if (i != 10) pool.Free(p[i]);
  EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(OrvMemoryPool, FreeAllReleasesBlocksWithLiveSlots) {
  Pool pool;
  // A block holds 38 slots of 100 bytes, so 500 objects need 14 blocks. The pointers are dropped
  // because FreeAll does not need them.
  for (int i = 0; i < 500; ++i) pool.New(100);
  EXPECT_GT(pool.BlockCount(), 1);
  pool.FreeAll();
  EXPECT_EQ(pool.BlockCount(), 0);
  // The pool is usable again, and stray frees of old pointers are ignored.
  EXPECT_NE(pool.New(100), nullptr);
  EXPECT_EQ(pool.BlockCount(), 1);
}

TEST(OrvMemoryPool, PooledClassesAllocateFromTheirPool) {
  EXPECT_EQ(Entity56::GetPool().BlockCount(), 0);
  std::vector<Entity56*> objects;
  for (int i = 0; i < 69; ++i) objects.push_back(new Entity56);
  EXPECT_EQ(Entity56::GetPool().BlockCount(), 2);
  EXPECT_EQ(Entity56::GetPool().GetHead()->m_SlotSize, 56);
  for (Entity56* e : objects) delete e;
  EXPECT_EQ(Entity56::GetPool().BlockCount(), 0);

  alignas(Entity56) char storage[sizeof(Entity56)];
  // A class that declares its own operator new hides the global placement form, so the pooled
  // class must provide one as well.
  Entity56* placed = new (storage) Entity56;  // placement new stays available
  EXPECT_EQ(static_cast<void*>(placed), storage);
  EXPECT_EQ(Entity56::GetPool().BlockCount(), 0);
}

TEST(OrvMemoryPool, SubclassesOfAPooledClassGetSlotsOfTheirOwnSize) {
  std::vector<Base24*> objects;
  for (int i = 0; i < 300; ++i) objects.push_back(i % 3 ? static_cast<Base24*>(new Derived40) : new Base24);
  for (Base24* o : objects) {
    // Writing the subclass part would run into the neighbouring slot if the object had received
    // only 24 bytes.
    if (auto* d = dynamic_cast<Derived40*>(o)) std::memset(d->m_More, 0x5a, sizeof(d->m_More));
  }
  for (const Pool::BlockHeader* b = Base24::GetPool().GetHead(); b; b = b->m_Next)
    EXPECT_TRUE(b->m_SlotSize == sizeof(Base24) || b->m_SlotSize == sizeof(Derived40));
  // Shuffling mixes frees across blocks of both slot sizes, and the fixed seed keeps the order
  // repeatable.
  std::shuffle(objects.begin(), objects.end(), std::mt19937(1));
  for (Base24* o : objects) delete o;
  EXPECT_EQ(Base24::GetPool().BlockCount(), 0);
}

TEST(OrvMemoryPool, SearchForRoomIsBoundedTo500Blocks) {
  for (const int depth : {10, 499, 501}) {
    Pool pool;
    const int blocks = depth + 1;
    std::vector<void*> all;
    for (int i = 0; i < blocks * 68; ++i) all.push_back(pool.New(56));
    ASSERT_EQ(pool.BlockCount(), blocks);
    // all[0] lives in the oldest block, depth blocks behind the head. Free it,
    // then move the hint away by freeing and reusing a slot of the second block.
    void* deep = all[0];
    // Blocks fill in order of creation and the newest is the head, so the second block in the list
    // starts at object (blocks - 2) * 68; for depth 10 that is object 612.
    void* second = all[(blocks - 2) * 68];
    pool.Free(deep);
    pool.Free(second);
    // Reusing this slot fills the hinted block again. The next New finds neither head nor hint
    // with room and has to walk the list, where the limit decides between the deep slot and a new
    // block.
    ASSERT_EQ(pool.New(56), second);
    void* next = pool.New(56);
    if (depth < Pool::ORV_POOL_SEARCHLIMIT) {
      EXPECT_EQ(next, deep) << depth;
      EXPECT_EQ(pool.BlockCount(), blocks) << depth;
    } else {
      EXPECT_NE(next, deep) << depth;
      EXPECT_EQ(pool.BlockCount(), blocks + 1) << depth;
    }
  }
}
