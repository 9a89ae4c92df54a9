/*
 * Checks a name filter whose flag decides what its list means: leave out the listed names, or
 * leave out everything else. Matching is case-sensitive and covers the whole name.
 */
#include <gtest/gtest.h>

#include "foundation/ORV_NameTable.h"

namespace {

ORV_NameTable Names(bool include, std::initializer_list<const char*> names) {
  ORV_NameTable table;
  table.m_Include = include;
  for (const char* n : names) table.Append(ORV_String(n));
  return table;
}

}  // namespace

TEST(OrvNameTable, ExcludeListLeavesOutListedNamesOnly) {
  const ORV_NameTable table = Names(false, {"Box01", "Omni01"});
  EXPECT_TRUE(table.ExcludeObject("Box01"));
  EXPECT_TRUE(table.ExcludeObject("Omni01"));
  EXPECT_FALSE(table.ExcludeObject("box01"));  // case-sensitive
  // A mere prefix of a listed name is no match.
  EXPECT_FALSE(table.ExcludeObject("Box0"));
  EXPECT_FALSE(table.ExcludeObject("Teapot"));
}

TEST(OrvNameTable, IncludeListLeavesOutEverythingElse) {
  const ORV_NameTable table = Names(true, {"Box01"});
  EXPECT_FALSE(table.ExcludeObject("Box01"));
  EXPECT_TRUE(table.ExcludeObject("BOX01"));
  EXPECT_TRUE(table.ExcludeObject("Teapot"));
}

TEST(OrvNameTable, EmptyTables) {
  // With nothing listed, no name can qualify for an include list, so all of them are left out.
  EXPECT_TRUE(Names(true, {}).ExcludeObject("Anything"));
  EXPECT_FALSE(Names(false, {}).ExcludeObject("Anything"));
  // A fresh table is an exclude list that leaves nothing out.
  EXPECT_FALSE(ORV_NameTable().ExcludeObject("Anything"));
}

TEST(OrvNameTable, CopyKeepsTheNames) {
  ORV_NameTable a = Names(true, {"Box01", "Box02"});
  ORV_NameTable b = a;
  // Clearing the source before looking at the copy shows that the copy does not share its names.
  a.Clear();
  EXPECT_TRUE(b.m_Include);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_FALSE(b.ExcludeObject("Box02"));
}
