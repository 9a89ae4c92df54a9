/*
 * Saves name tables through a chunked file and loads them back, then feeds Load hand-written files
 * whose count cannot be true. Each test closes its writer before the reader opens the same path.
 * Load is called on a table that already holds other contents in the first two tests, so leftovers
 * would show.
 */
#include <gtest/gtest.h>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_NameTable.h"
#include "tests/support/CBFileTestUtil.h"

namespace {

const uint32_t kVersion = 117;

ORV_NameTable MakeTable(bool include, std::initializer_list<const char*> names) {
  ORV_NameTable t;
  t.m_Include = include;
  for (const char* n : names) t.Append(ORV_String(n));
  return t;
}

}  // namespace

TEST(NameTableFile, RoundTripKeepsModeNamesAndOrder) {
  cbtest::ScratchDir dir;
  std::string path = dir.File("names.orv");
  struct Case {
    bool include;
    ORV_NameTable table;
  } cases[] = {
      {true, MakeTable(true, {"Box01", "Teapot 02", ""})},
      {false, MakeTable(false, {})},
      {false, MakeTable(false, {"light", "Light"})},
  };
  for (const Case& c : cases) {
    {
      ORV_CBFile out;
      ASSERT_TRUE(out.Open(path.c_str(), ORV_CBFILE_WRITE, 4096, kVersion));
      c.table.Save(out);
      ASSERT_TRUE(out.Close());
    }
    // Starts with the opposite mode and one extra name, so Load has to replace both. For the empty
    // table the expected count is 0, which fails if "stale" survives.
    ORV_NameTable back = MakeTable(!c.include, {"stale"});
    ORV_CBFile in;
    ASSERT_TRUE(in.Open(path.c_str(), ORV_CBFILE_READ, 4096, 0));
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.m_Include, c.include);
    ASSERT_EQ(back.Count(), c.table.Count());
    for (int i = 0; i < back.Count(); ++i) EXPECT_TRUE(back[i] == c.table[i]) << i;
  }
}

TEST(NameTableFile, CountLargerThanTheFileIsRefusedAndLeavesTheTableEmpty) {
  cbtest::ScratchDir dir;
  std::string path = dir.File("lying.orv");
  {
    ORV_CBFile out;
    ASSERT_TRUE(out.Open(path.c_str(), ORV_CBFILE_WRITE, 4096, kVersion));
    // Written by hand in the order Load reads: one mode byte, a four-byte count, then the names.
    out.WriteByte(1);
    out.WriteInt(0x7fffffff);  // claims two billion names
    out.WriteString(ORV_String("only one"));
    ASSERT_TRUE(out.Close());
  }
  ORV_NameTable back = MakeTable(false, {"kept?"});
  ORV_CBFile in;
  ASSERT_TRUE(in.Open(path.c_str(), ORV_CBFILE_READ, 4096, 0));
  EXPECT_FALSE(back.Load(in));
  // The name held before the call is gone too: a refused load does not restore the old contents.
  EXPECT_EQ(back.Count(), 0);
}

TEST(NameTableFile, NegativeCountIsRefused) {
  cbtest::ScratchDir dir;
  std::string path = dir.File("negative.orv");
  {
    ORV_CBFile out;
    ASSERT_TRUE(out.Open(path.c_str(), ORV_CBFILE_WRITE, 4096, kVersion));
    out.WriteByte(0);
    out.WriteInt(-3);
    ASSERT_TRUE(out.Close());
  }
  ORV_NameTable back;
  ORV_CBFile in;
  ASSERT_TRUE(in.Open(path.c_str(), ORV_CBFILE_READ, 4096, 0));
  EXPECT_FALSE(back.Load(in));
  EXPECT_EQ(back.Count(), 0);
}
