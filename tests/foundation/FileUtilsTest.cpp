/*
 * Checks time formatting, the splitting of paths, the file test and the conversion of file dialog
 * filters. Path parts come back as strings, while the time text lives in one static buffer that
 * the next call overwrites. The filter conversion turns text split by bars into NUL-terminated
 * fields in the caller's buffer, closed by an empty field. Two local helpers turn these results
 * into standard strings for comparison.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Orv_FileUtils.h"

namespace {

// GetText can yield null, and building a std::string from null is undefined, so that case becomes
// an empty string.
std::string Text(const ORV_String& s) { return s.GetText() ? std::string(s.GetText(), s.Length()) : std::string(); }

// The converted filter as fields up to the empty one that ends the list.
std::vector<std::string> Fields(const char* out, int size) {
  std::vector<std::string> fields;
  int i = 0;
  while (i < size && out[i] != '\0') {
    // The scan is bounded by the bytes left, so a list without a terminator cannot lead the helper
    // past the buffer. The index then ends at or beyond size, and the check after the loop reports
    // it.
    const std::string field(out + i, strnlen(out + i, static_cast<size_t>(size - i)));
    fields.push_back(field);
    i += static_cast<int>(field.size()) + 1;
  }
  EXPECT_LT(i, size) << "list not terminated within the buffer";
  return fields;
}

}  // namespace

TEST(OrvFileUtils, TimeString) {
  EXPECT_STREQ(Orv_GetTimeString(3600000 + 2 * 60000 + 3000), "1:02:03");
  EXPECT_STREQ(Orv_GetTimeString(0), "0:00:00");
  EXPECT_STREQ(Orv_GetTimeString(59999), "0:00:59");
  // The largest 32-bit count of milliseconds is 4294967 whole seconds: 1193 hours, 2 minutes and
  // 47 seconds. Hours do not wrap into days.
  EXPECT_STREQ(Orv_GetTimeString(4294967295u), "1193:02:47");
  const char* first = Orv_GetTimeString(1000);
  Orv_GetTimeString(2000);
  EXPECT_STREQ(first, "0:00:02");  // one static buffer
}

TEST(OrvFileUtils, PathParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The directory ends after the last slash, backslash or drive colon, and keeps it. The extension
  // starts at the last dot of what remains, so a dot in a directory name does not count, nor does
  // one that opens the file name.
  const Case cases[] = {
      {"C:\\scenes\\room.txt", "C:\\scenes\\", "room", ".txt"},
      {"/scenes/room.txt", "/scenes/", "room", ".txt"},
      {"C:/scenes\\sub/room.tar.gz", "C:/scenes\\sub/", "room.tar", ".gz"},
      {"room.txt", "", "room", ".txt"},
      {"room", "", "room", ""},
      {"C:room.orv", "C:", "room", ".orv"},
      {"/scenes.v2/room", "/scenes.v2/", "room", ""},
      {"/home/user/.orvane", "/home/user/", ".orvane", ""},
      {"/scenes/", "/scenes/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(Orv_GetFilePath(c.path)), c.dir) << c.path;
    EXPECT_EQ(Text(Orv_GetFileName(c.path)), c.name) << c.path;
    EXPECT_EQ(Text(Orv_GetFileExt(c.path)), c.ext) << c.path;
  }
  EXPECT_EQ(Orv_GetFileName(nullptr).Length(), 0);
  EXPECT_EQ(Orv_GetFilePath(nullptr).Length(), 0);
  EXPECT_EQ(Orv_GetFileExt(nullptr).Length(), 0);
}

TEST(OrvFileUtils, LongPathsAreNotCut) {
  const std::string dir = "/" + std::string(3000, 'd') + "/";
  const std::string path = dir + std::string(2000, 'n') + ".orv";
  EXPECT_EQ(Text(Orv_GetFilePath(path.c_str())), dir);
  EXPECT_EQ(Orv_GetFileName(path.c_str()).Length(), 2000);
}

TEST(OrvFileUtils, FileFound) {
  // Has to be a writable array, because mkstemp replaces the six X characters with the name it
  // creates.
  char name[] = "/tmp/orv_filefoundXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(Orv_FileFound(name));
  std::remove(name);
  EXPECT_FALSE(Orv_FileFound(name));
  EXPECT_FALSE(Orv_FileFound("/tmp"));  // a directory is no file
  EXPECT_FALSE(Orv_FileFound(""));
  EXPECT_FALSE(Orv_FileFound(nullptr));
}

TEST(OrvFileUtils, FilterConversion) {
  char out[64];
  // The filler is not NUL, so every terminator found later must have been written by the
  // conversion.
  std::memset(out, 'x', sizeof(out));
  EXPECT_TRUE(Orv_ConvertStringToFilter(ORV_String("Info file (*.txt)|*.txt||"), out, sizeof(out)));
  // The 25 bytes are 18 for the name, 6 for the pattern, each with its NUL, and the closing NUL,
  // which here is the literal's own.
  EXPECT_EQ(std::memcmp(out, "Info file (*.txt)\0*.txt\0", 25), 0);
  EXPECT_EQ(Fields(out, sizeof(out)), (std::vector<std::string>{"Info file (*.txt)", "*.txt"}));

  // Without the closing bars the list is still double-NUL terminated.
  EXPECT_TRUE(Orv_ConvertStringToFilter(ORV_String("A|*.a|B|*.b"), out, sizeof(out)));
  EXPECT_EQ(std::memcmp(out, "A\0*.a\0B\0*.b\0", 13), 0);

  EXPECT_TRUE(Orv_ConvertStringToFilter(ORV_String(), out, sizeof(out)));
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(out[1], '\0');

  // A name without a pattern makes no pair, so the call fails but still leaves a properly ended
  // empty list.
  EXPECT_FALSE(Orv_ConvertStringToFilter(ORV_String("Lonely|"), out, sizeof(out)));
  EXPECT_EQ(Fields(out, sizeof(out)).size(), 0u);
}

TEST(OrvFileUtils, FilterConversionStaysInsideTheBuffer) {
  const ORV_String filter("Solutions (*.orv)|*.orv|All files (*.*)|*.*||");
  // "Solutions (*.orv)\0*.orv\0" is 24 bytes, the second pair 20 more, the
  // list's closing NUL 1.
  struct Case {
    int size;
    bool complete;
    size_t pairs;
  };
  // Pairs are written whole or not at all, and room for the closing NUL is kept back. At 45 = 24 +
  // 20 + 1 all fits, at 44 the second pair is dropped, and at 24 even the first one is, since its
  // closing NUL would not fit.
  const Case cases[] = {{45, true, 2}, {44, false, 1}, {25, false, 1}, {24, false, 0}, {2, false, 0}, {1, false, 0}};
  for (const Case& c : cases) {
    char buffer[80];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(Orv_ConvertStringToFilter(filter, buffer, c.size), c.complete) << c.size;
    // Bytes past the stated size must still hold the filler.
    for (int i = c.size; i < static_cast<int>(sizeof(buffer)); ++i) ASSERT_EQ(buffer[i], 'x') << c.size;
    EXPECT_EQ(Fields(buffer, c.size).size(), 2 * c.pairs) << c.size;
  }
  EXPECT_FALSE(Orv_ConvertStringToFilter(filter, nullptr, 10));
}
