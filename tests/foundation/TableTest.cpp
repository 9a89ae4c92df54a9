/*
 * Exercises a growable array through its count, its capacity and the elements left in it. Capacity
 * is checked as closely as content, because callers can gather items with Reserve and Append and
 * then call Shrink to end with storage of exactly the right size. Integer tables cover the size
 * rules, string tables show that elements owning memory survive growth, deletion and copying, and
 * a counting element type shows how values travel to new storage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"

namespace {

// Copies the live elements for comparison as a whole. An empty table may return null for both
// ends, which gives an empty vector.
std::vector<int> Items(const ORV_Table<int>& t) { return std::vector<int>(t.begin(), t.end()); }

// Holds 0 to n - 1, so a value also tells its original position. Growth may leave spare capacity,
// so tests that need a full table call Shrink first.
ORV_Table<int> Numbers(int n) {
  ORV_Table<int> t;
  for (int i = 0; i < n; ++i) t.Append(i);
  return t;
}

// Counts how elements travel when the storage moves.
struct Tracked {
  // The counters are shared by all instances and keep running, so a test must zero them after its
  // setup and before the step it measures.
  static inline int s_Copies = 0;
  static inline int s_Moves = 0;
  int m_Value = 0;
  Tracked() = default;
  explicit Tracked(int v) : m_Value(v) {}
  // Declaring this suppresses the implicit move constructor, so construction from a temporary also
  // counts as a copy. Only move assignment can avoid raising the copy count.
  Tracked(const Tracked& o) : m_Value(o.m_Value) { ++s_Copies; }
  Tracked& operator=(const Tracked& o) {
    m_Value = o.m_Value;
    ++s_Copies;
    return *this;
  }
  Tracked& operator=(Tracked&& o) noexcept {
    m_Value = o.m_Value;
    ++s_Moves;
    return *this;
  }
};

}  // namespace

TEST(OrvTable, AppendKeepsOrderAndGrowsGeometrically) {
  ORV_Table<int> t;
  int reallocations = 0;
  int lastCapacity = 0;
  for (int i = 0; i < 100000; ++i) {
    t.Append(i);
    // A changed capacity stands for a reallocation.
    if (t.Capacity() != lastCapacity) {
      ++reallocations;
      EXPECT_GE(t.Capacity(), t.Count());
      lastCapacity = t.Capacity();
    }
  }
  ASSERT_EQ(t.Count(), 100000);
  // ASSERT stops at the first wrong element instead of reporting up to 100000 of them.
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(t[i], i);
  // Growth by a constant factor: a few dozen reallocations, not one per append.
  EXPECT_LT(reallocations, 40);
  // Bounds the waste: at most half as much again as the 100000 elements in use.
  EXPECT_LE(t.Capacity(), 150000);
}

TEST(OrvTable, FullTableGrowsByAtLeastExtra) {
  ORV_Table<int> t = Numbers(4);
  t.Shrink();
  ASSERT_EQ(t.Capacity(), 4);
  // The second argument is the least room to add when the table is full: 4 + 100 = 104.
  t.Append(4, 100);
  EXPECT_EQ(t.Count(), 5);
  EXPECT_GE(t.Capacity(), 104);
  // With room left, extra changes nothing.
  const int capacity = t.Capacity();
  t.Append(5, 1000);
  EXPECT_EQ(t.Capacity(), capacity);
}

TEST(OrvTable, GatheringPatternEndsExactlySized) {
  ORV_Table<int> t = Numbers(3);
  // Clear gives the storage back as well as the elements, so the Reserve below starts from nothing
  // and lands on exactly 10.
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Capacity(), 0);
  t.Reserve(10);
  EXPECT_EQ(t.Capacity(), 10);
  EXPECT_EQ(t.Count(), 0);
  for (int i = 0; i < 37; ++i) t.Append(i * 2);
  t.Shrink();
  EXPECT_EQ(t.Count(), 37);
  EXPECT_EQ(t.Capacity(), 37);
  EXPECT_EQ(t[36], 72);

  // Fewer than the estimate shrinks down as well.
  ORV_Table<int> few;
  few.Reserve(10);
  few.Append(1);
  few.Append(2);
  few.Shrink();
  EXPECT_EQ(few.Capacity(), 2);
  EXPECT_EQ(Items(few), (std::vector<int>{1, 2}));

  ORV_Table<int> none;
  none.Reserve(10);
  // With no elements, shrinking to the count releases the whole reservation.
  none.Shrink();
  EXPECT_EQ(none.Capacity(), 0);
}

TEST(OrvTable, ReserveOnlyGrowsAndKeepsTheCount) {
  ORV_Table<int> t = Numbers(5);
  // A request below the count must not cut off elements.
  t.Reserve(2);
  EXPECT_EQ(Items(t), (std::vector<int>{0, 1, 2, 3, 4}));
  t.Reserve(50);
  EXPECT_EQ(t.Capacity(), 50);
  EXPECT_EQ(Items(t), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(OrvTable, SetCount) {
  ORV_Table<int> t = Numbers(5);
  t.Shrink();
  t.SetCount(8);  // grows to exactly 8, new elements zero
  EXPECT_EQ(t.Capacity(), 8);
  EXPECT_EQ(Items(t), (std::vector<int>{0, 1, 2, 3, 4, 0, 0, 0}));
  t[7] = 77;
  t.SetCount(3);  // count only; the rest stays allocated with its values
  EXPECT_EQ(t.Capacity(), 8);
  EXPECT_EQ(t.Count(), 3);
  // Growing within the capacity does not zero anything: the 77 written before the cut shows up
  // again. A caller that needs cleared elements here must clear them itself.
  t.SetCount(8);
  EXPECT_EQ(t[7], 77);
  t.SetCount(-4);
  EXPECT_EQ(t.Count(), 8);
  // Zero is a special case: unlike the cut to 3, it also releases the storage.
  t.SetCount(0);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Capacity(), 0);
  EXPECT_EQ(t.begin(), nullptr);

  ORV_Table<int*> pointers;
  pointers.SetCount(4);
  for (int* p : pointers) EXPECT_EQ(p, nullptr);
}

TEST(OrvTable, Delete) {
  struct Case {
    int start, n;
    std::vector<int> expected;
  };
  // A range running past the end is cut there, so (3, 10) removes the last two. A start outside
  // the table or a count below 1 makes the call a no-op; (-1, 2) does not remove element 0.
  const std::vector<Case> cases = {
      {1, 2, {0, 3, 4}},       {0, 1, {1, 2, 3, 4}},     {4, 1, {0, 1, 2, 3}},    {3, 10, {0, 1, 2}},       {0, 5, {}},
      {0, 0, {0, 1, 2, 3, 4}}, {2, -1, {0, 1, 2, 3, 4}}, {5, 1, {0, 1, 2, 3, 4}}, {-1, 2, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    ORV_Table<int> t = Numbers(5);
    // An effective delete shortens the table, so an expected size of 5 marks the no-op cases.
    const bool changes = c.expected.size() != 5;
    const int capacityBefore = t.Capacity();
    t.Delete(c.start, c.n);
    EXPECT_EQ(Items(t), c.expected) << c.start << "," << c.n;
    // Every effective delete leaves the storage exactly sized.
    EXPECT_EQ(t.Capacity(), changes ? t.Count() : capacityBefore) << c.start << "," << c.n;
  }
}

TEST(OrvTable, FindReturnsTheFirstMatch) {
  ORV_Table<int> t;
  for (int v : {4, 7, 4, 9}) t.Append(v);
  EXPECT_EQ(t.Find(4), 0);
  EXPECT_EQ(t.Find(9), 3);
  EXPECT_EQ(t.Find(5), -1);
  EXPECT_EQ(ORV_Table<int>().Find(0), -1);

  int a = 0, b = 0;
  ORV_Table<int*> pointers;
  pointers.Append(&a);
  EXPECT_EQ(pointers.Find(&a), 0);
  // Pointers match by address: a and b both hold 0, yet b is not found.
  EXPECT_EQ(pointers.Find(&b), -1);
}

TEST(OrvTable, StringElementsSurviveGrowthDeleteAndCopy) {
  ORV_Table<ORV_String> names;
  for (int i = 0; i < 50; ++i) {
    ORV_String s;
    s.Format("Box%02d", i);
    names.Append(s);
  }
  names.Delete(10, 5);
  names.Shrink();
  ASSERT_EQ(names.Count(), 45);
  EXPECT_STREQ(names[9].GetText(), "Box09");
  EXPECT_STREQ(names[10].GetText(), "Box15");
  // Five names before it are gone, so "Box49" moves from 49 to 49 - 5 = 44.
  EXPECT_EQ(names.Find(ORV_String("Box49")), 44);
  EXPECT_EQ(names.Find(ORV_String("Box12")), -1);

  ORV_Table<ORV_String> copy;
  copy.Append(ORV_String("old"));
  copy = names;
  EXPECT_EQ(copy.Count(), 45);
  // The copy drops its old element and is sized to the source's count.
  EXPECT_EQ(copy.Capacity(), 45);
  copy[0] = "changed";
  EXPECT_STREQ(names[0].GetText(), "Box00");
  EXPECT_NE(copy[1].GetText(), names[1].GetText());
}

TEST(OrvTable, AppendingAnOwnElementWhileFull) {
  ORV_Table<ORV_String> t;
  t.Append(ORV_String("first"));
  t.Shrink();
  ASSERT_EQ(t.Count(), t.Capacity());
  // The argument refers to an element in storage that this call must replace, so its value has to
  // be taken before the old storage goes.
  t.Append(t[0]);
  EXPECT_STREQ(t[1].GetText(), "first");
  EXPECT_STREQ(t[0].GetText(), "first");
}

TEST(OrvTable, ConstructedElementsMoveByAssignmentWhenStorageMoves) {
  ORV_Table<Tracked> t;
  for (int i = 0; i < 8; ++i) t.Append(Tracked(i));
  t.Shrink();
  // Filling the table raised the counters, so they restart here.
  Tracked::s_Copies = 0;
  Tracked::s_Moves = 0;
  t.Reserve(100);
  // One move for each element and no copy shows that new slots are constructed first and then
  // move-assigned.
  EXPECT_EQ(Tracked::s_Moves, 8);
  EXPECT_EQ(Tracked::s_Copies, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i].m_Value, i);
  t.Delete(2, 3);
  EXPECT_EQ(t.Count(), 5);
  // Removing indices 2 to 4 brings the old element 5 down to index 2.
  EXPECT_EQ(t[2].m_Value, 5);
  EXPECT_EQ(Tracked::s_Copies, 0);
}

TEST(OrvTable, MoveAndSelfAssignment) {
  ORV_Table<int> a = Numbers(3);
  const ORV_Table<int>& alias = a;
  a = alias;
  EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2}));
  ORV_Table<int> b(std::move(a));
  EXPECT_EQ(Items(b), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a.Count(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.Capacity(), 0);
  ORV_Table<int> c(b);
  // A copy is sized to the count of 3, whatever spare room its source has.
  EXPECT_EQ(c.Capacity(), 3);
  EXPECT_NE(c.begin(), b.begin());
}
