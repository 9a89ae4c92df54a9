/*
 * Checks face references, made of an object and a face index, and the linked list that answers
 * whether a face is to be skipped. References are appended to a list, and SkipFace then searches
 * it, moving the list's cursor as it goes. Clearing must reset the links, the count and the cursor
 * together, and copies must own their nodes. References created with new share one static pool,
 * whose block count the first test follows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ORV_FaceRefList.h"

TEST(OrvFaceRef, ConstructionAndPool) {
  const ORV_FaceRef none;
  EXPECT_EQ(none.m_Object, -1);
  EXPECT_EQ(none.m_Face, -1);
  const ORV_FaceRef ref(3, 7);
  const ORV_FaceRef copy(ref);
  EXPECT_EQ(copy.m_Object, 3);
  EXPECT_EQ(copy.m_Face, 7);

  // Created with new, face references come from their own pool.
  ASSERT_EQ(ORV_FaceRef::GetPool().BlockCount(), 0);
  ORV_FaceRef* heap = new ORV_FaceRef(2, 5);
  ASSERT_EQ(ORV_FaceRef::GetPool().BlockCount(), 1);
  EXPECT_EQ(ORV_FaceRef::GetPool().GetHead()->m_SlotSize, 8);
  EXPECT_EQ(ORV_FaceRef::GetPool().GetHead()->m_Used, 1);
  EXPECT_EQ(heap->m_Face, 5);
  delete heap;
  // Deleting the last live reference gives its block back.
  EXPECT_EQ(ORV_FaceRef::GetPool().BlockCount(), 0);
}

// A face of -1 works as a wildcard on both sides: the entry (3, -1) covers every face of object 3,
// and the query (5, -1) matches the entry (5, 7). The object index is no wildcard, so (-1, -1)
// finds nothing.
TEST(OrvFaceRefList, SkipFaceMatchesObjectAndFaceOrEveryFace) {
  ORV_FaceRefList list;
  list.Append(ORV_FaceRef(3, -1));
  list.Append(ORV_FaceRef(5, 7));
  struct Case {
    ORV_FaceRef query;
    bool skip;
  };
  const Case cases[] = {
      {{3, 0}, true},  {{3, 99}, true}, {{3, -1}, true}, {{5, 7}, true},
      {{5, -1}, true}, {{5, 8}, false}, {{4, 7}, false}, {{-1, -1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(list.SkipFace(c.query), c.skip) << c.query.m_Object << "," << c.query.m_Face;
}

TEST(OrvFaceRefList, EmptyListSkipsNothing) {
  ORV_FaceRefList list;
  EXPECT_FALSE(list.SkipFace(ORV_FaceRef(0, 0)));
  EXPECT_FALSE(list.SkipFace(ORV_FaceRef()));
}

TEST(OrvFaceRefList, AppendKeepsOrderAndLinks) {
  ORV_FaceRefList list;
  list.Append(ORV_FaceRef(1, 1));
  EXPECT_EQ(list.GetHead(), list.GetTail());
  EXPECT_EQ(list.GetCursorIndex(), 0);
  for (int i = 2; i <= 4; ++i) list.Append(ORV_FaceRef(static_cast<int16_t>(i), i));
  EXPECT_EQ(list.Count(), 4);
  std::vector<int> forward, backward;
  // Walking both ways checks the next and the previous links separately.
  for (auto* n = list.GetHead(); n; n = n->m_Next) forward.push_back(n->m_Value.m_Object);
  for (auto* n = list.GetTail(); n; n = n->m_Previous) backward.push_back(n->m_Value.m_Object);
  EXPECT_EQ(forward, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(backward, (std::vector<int>{4, 3, 2, 1}));
}

TEST(OrvFaceRefList, ClearResetsAndTheListIsReusable) {
  ORV_FaceRefList list;
  for (int i = 0; i < 5; ++i) list.Append(ORV_FaceRef(static_cast<int16_t>(i), i));
  EXPECT_FALSE(list.SkipFace(ORV_FaceRef(9, 9)));  // walks the cursor to the tail
  EXPECT_EQ(list.GetCursorIndex(), 4);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  // The failed search left the cursor at 4, so Clear has to bring it back with the nodes gone.
  EXPECT_EQ(list.GetCursorIndex(), 0);
  EXPECT_FALSE(list.SkipFace(ORV_FaceRef(0, 0)));
  list.Append(ORV_FaceRef(0, 0));
  EXPECT_TRUE(list.SkipFace(ORV_FaceRef(0, 0)));
}

// Covers the copy constructor and then assignment. Each time the source is cleared before the copy
// is searched, so shared nodes would show up.
TEST(OrvFaceRefList, CopiesAreDeep) {
  ORV_FaceRefList a;
  a.Append(ORV_FaceRef(1, 2));
  ORV_FaceRefList b(a);
  a.Clear();
  EXPECT_TRUE(b.SkipFace(ORV_FaceRef(1, 2)));
  a = b;
  b.Clear();
  EXPECT_TRUE(a.SkipFace(ORV_FaceRef(1, 2)));
  EXPECT_NE(a.GetHead(), nullptr);
}
