/*
 * Pins down how the string class owns its text: an empty string has length 0 and null text, not a
 * buffer holding just a terminator. Construction, assignment, formatting, resizing, joining and
 * moving are checked against that rule, including arguments that point into the string being
 * changed. Length counts stored characters, so a string made of a single NUL is not empty. Code
 * that passes GetText on must therefore be ready for null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ORV_String.h"

TEST(OrvString, EmptyStringsOwnNoBufferAndAreEqual) {
  ORV_String fromNull(static_cast<const char*>(nullptr));
  ORV_String fromEmpty("");
  ORV_String none;
  for (const ORV_String* s : {&fromNull, &fromEmpty, &none}) {
    EXPECT_EQ(s->Length(), 0);
    EXPECT_EQ(s->GetText(), nullptr);
  }
  EXPECT_TRUE(fromNull == fromEmpty);
  EXPECT_FALSE(fromNull != none);
  EXPECT_TRUE(fromEmpty.Compare(nullptr));
  // Compare tells null from an empty literal: the empty string's null text matches a null argument
  // but not a pointer to "". The equality operator above works on two string objects, where both
  // forms are already null.
  EXPECT_FALSE(fromEmpty.Compare(""));
}

TEST(OrvString, AssigningEmptyOrNullReleasesTheBuffer) {
  ORV_String s("room");
  // The string is refilled before each assignment so that there is a buffer to give up.
  s = "";
  EXPECT_EQ(s.GetText(), nullptr);
  s = "room";
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(s.GetText(), nullptr);
  s = "room";
  s = ORV_String();
  EXPECT_EQ(s.GetText(), nullptr);
  EXPECT_EQ(s.Length(), 0);
}

TEST(OrvString, CopiesAreIndependent) {
  ORV_String a("lamp");
  ORV_String b(a);
  ORV_String c;
  c = a;
  // The index operator writes straight into the buffer, so a buffer shared between the three
  // strings would change b and c as well.
  a[0] = 'd';
  EXPECT_STREQ(a.GetText(), "damp");
  EXPECT_STREQ(b.GetText(), "lamp");
  EXPECT_STREQ(c.GetText(), "lamp");
  EXPECT_NE(b.GetText(), c.GetText());
}

TEST(OrvString, SelfAssignmentFromOwnTextKeepsTheContents) {
  ORV_String s("teapot");
  // The argument points into the buffer being replaced, so the characters must be read before that
  // buffer is freed or overwritten.
  s = s.GetText();
  EXPECT_STREQ(s.GetText(), "teapot");
  const ORV_String& alias = s;
  s = alias;
  EXPECT_STREQ(s.GetText(), "teapot");
  // The source is now the tail of the string's own buffer: offset 3 in "teapot" leaves "pot".
  s = s.GetText() + 3;
  EXPECT_STREQ(s.GetText(), "pot");
}

TEST(OrvString, CharacterAssignmentIncludingNul) {
  ORV_String s;
  s = 'x';
  EXPECT_EQ(s.Length(), 1);
  EXPECT_STREQ(s.GetText(), "x");
  s = '\0';
  // The length cannot come from a terminator scan, which would give 0 here. One NUL is stored
  // content, so the string differs from an empty one and from null.
  EXPECT_EQ(s.Length(), 1);
  ASSERT_NE(s.GetText(), nullptr);
  EXPECT_TRUE(s != ORV_String());
  EXPECT_FALSE(s.Compare(nullptr));
  EXPECT_TRUE(ORV_String('\0') == s);
  EXPECT_EQ(ORV_String('q').Length(), 1);
}

TEST(OrvString, OutOfRangeIndexingTouchesNoString) {
  ORV_String s("ab");
  const ORV_String& cs = s;
  EXPECT_EQ(cs[0], 'a');
  EXPECT_EQ(cs[1], 'b');
  // Index 2 equals the length and counts as out of range, just like -1 and 100.
  for (int i : {-1, 2, 100}) EXPECT_EQ(cs[i], '\0') << i;

  // The non-const operator must return a reference even for a bad index, so these writes land in a
  // scratch character outside the text.
  s[2] = 'Z';
  s[-1] = 'Y';
  EXPECT_STREQ(s.GetText(), "ab");
  EXPECT_EQ(s.Length(), 2);
  // The scratch character reads NUL again on the next stray access.
  EXPECT_EQ(s[5], '\0');

  ORV_String empty;
  empty[0] = 'Q';
  EXPECT_EQ(empty.GetText(), nullptr);
  EXPECT_EQ(static_cast<const ORV_String&>(empty)[0], '\0');
}

TEST(OrvString, EqualityAndCompareAreExactAndCaseSensitive) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The prefix pair appears in both orders, so a comparison bounded by the length of either side
  // alone would fail.
  const Case cases[] = {
      {"Box01", "Box01", true}, {"Box01", "box01", false}, {"Box01", "Box0", false}, {"Box0", "Box01", false},
      {"", "", true},           {"a", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ORV_String(c.a) == ORV_String(c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(ORV_String(c.a) != ORV_String(c.b), !c.equal) << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(ORV_String("Box01").Compare("Box01"));
  EXPECT_FALSE(ORV_String("Box01").Compare("BOX01"));
  EXPECT_FALSE(ORV_String("Box01").Compare("Box011"));
  EXPECT_FALSE(ORV_String("Box01").Compare(nullptr));
}

TEST(OrvString, FormatAssignsAndCounts) {
  ORV_String s;
  EXPECT_EQ(s.Format("%s-%03d", "patch", 7), 9);
  EXPECT_STREQ(s.GetText(), "patch-007");
  EXPECT_EQ(s.Length(), 9);
  // An empty result follows the same rule as assigning "": the earlier buffer goes and the text is
  // null.
  EXPECT_EQ(s.Format("%s", ""), 0);
  EXPECT_EQ(s.GetText(), nullptr);
}

TEST(OrvString, FormatWithNullFormatChangesNothing) {
  ORV_String s("keep");
  const char* nullFormat = nullptr;
  // -1 sets the refused call apart from 0, the valid count of an empty result.
  EXPECT_EQ(s.Format(nullFormat, 1), -1);
  EXPECT_STREQ(s.GetText(), "keep");
}

TEST(OrvString, FormatCutsLongResultsAtTheWorkingBuffer) {
  const std::string longText(5000, 'x');
  ORV_String s;
  const int stored = s.Format("<%s>", longText.c_str());
  // The full result would be 5002 characters. The return value is the stored count, unlike
  // snprintf, which reports the untruncated length, so a cut cannot be detected from it.
  EXPECT_EQ(stored, ORV_String::ORV_STRING_FORMATSIZE - 1);
  ASSERT_EQ(s.Length(), ORV_String::ORV_STRING_FORMATSIZE - 1);
  EXPECT_EQ(s[0], '<');
  EXPECT_EQ(s[510], 'x');
  EXPECT_EQ(std::strlen(s.GetText()), 511u);

  // Exactly 511 characters fit without a cut.
  EXPECT_EQ(s.Format("%s", std::string(511, 'y').c_str()), 511);
  // One character too many is dropped, so 511 is returned both for an exact fit and for a cut.
  EXPECT_EQ(s.Format("%s", std::string(512, 'y').c_str()), 511);
}

TEST(OrvString, Resize) {
  struct Case {
    int n;
    const char* expected;  // null: empty string
  };
  // Growth pads with spaces, a smaller size cuts, a negative size is ignored and 0 gives up the
  // buffer.
  const Case cases[] = {{5, "ab   "}, {1, "a"}, {-1, "ab"}, {2, "ab"}, {0, nullptr}, {3, "ab "}};
  for (const Case& c : cases) {
    ORV_String s("ab");
    s.Resize(c.n);
    if (c.expected) {
      EXPECT_STREQ(s.GetText(), c.expected) << c.n;
      EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.expected))) << c.n;
    } else {
      EXPECT_EQ(s.GetText(), nullptr) << c.n;
      EXPECT_EQ(s.Length(), 0) << c.n;
    }
  }
  ORV_String empty;
  empty.Resize(3);
  EXPECT_STREQ(empty.GetText(), "   ");
}

TEST(OrvString, Concatenation) {
  const ORV_String a("Omni"), b("01"), none;
  ORV_String sum = a + b;
  EXPECT_STREQ(sum.GetText(), "Omni01");
  EXPECT_STREQ(a.GetText(), "Omni");
  EXPECT_STREQ((none + b).GetText(), "01");
  EXPECT_STREQ((a + none).GetText(), "Omni");
  EXPECT_EQ((none + none).GetText(), nullptr);

  ORV_String s("ab");
  // Source and destination are one object, so the old text and its length must still be available
  // while the doubled text is built.
  s += s;  // appending itself
  EXPECT_STREQ(s.GetText(), "abab");
  s += none;
  EXPECT_STREQ(s.GetText(), "abab");
  EXPECT_EQ(s.Length(), 4);
}

TEST(OrvString, CaseMappingInPlace) {
  ORV_String s("Box_01 Ab");
  EXPECT_STREQ(s.ToUpper().GetText(), "BOX_01 AB");
  EXPECT_STREQ(s.ToLower().GetText(), "box_01 ab");
  ORV_String empty;
  EXPECT_EQ(empty.ToUpper().GetText(), nullptr);
  // Bytes above 127 go through the C mapping as unsigned values, no crash.
  ORV_String high("\xe9\xc9");
  // Where char is signed these bytes are negative, and passing such values to tolower is
  // undefined. Only the length is checked because the mapping depends on the C locale.
  high.ToLower();
  EXPECT_EQ(high.Length(), 2);
}

TEST(OrvString, MoveLeavesTheSourceEmpty) {
  ORV_String a("light");
  ORV_String b(std::move(a));
  EXPECT_STREQ(b.GetText(), "light");
  EXPECT_EQ(a.GetText(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.Length(), 0);
  // A moved-from string can be assigned again, and move assignment empties its source just as move
  // construction does.
  a = std::move(b);
  EXPECT_STREQ(a.GetText(), "light");
  EXPECT_EQ(b.Length(), 0);  // NOLINT(bugprone-use-after-move)
}
