// The loose-file sources of a program without an archive: the records of
// setup.arch in the working folder, then the File0, File1, ... values of
// setup.ini beside the program.

#include <gtest/gtest.h>

#include "installer/ORV_Archive.h"
#include "installer/ORV_ArchiveWriter.h"
#include "installer/ORV_EntrySpec.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// Checks how entries are collected when the program file carries no archive. A table first covers
// the splitting of single flags:source:destination values by Orv_ParseEntrySpec. The later tests
// write setup.ini and setup.arch into scratch folders and let Open or AddLooseEntries build the
// list, with archive records ahead of ini entries. Listing does not need the source files to
// exist; they matter when an entry is read or its availability is asked.
struct SpecCase {
  const char* value;
  bool parses;
  uint32_t flags;
  const char* source;
  const char* destination;
};

// Flags must be a decimal number that fits 32 bits, so 4294967296, one past the largest, is
// refused like a sign, a letter or nothing at all. The source may not be empty and the second
// colon is required, but the destination after it may be empty.
const SpecCase kSpecCases[] = {
    {"0:readme.txt:%p\\orvane\\readme.txt", true, 0, "readme.txt", "%p\\orvane\\readme.txt"},
    {"2:bin/orvane.dll:%p\\orvane.dll", true, 2, "bin/orvane.dll", "%p\\orvane.dll"},
    // A drive letter splits the source: a third colon ends the value.
    {"0:c:\\files\\a.txt:%p\\a.txt", true, 0, "c", "\\files\\a.txt"},
    {"1:a.txt:%p\\a.txt:ignored", true, 1, "a.txt", "%p\\a.txt"},
    {"0:a.txt:", true, 0, "a.txt", ""},
    {"x:a.txt:%p\\a.txt", false, 0, "", ""},
    {"-1:a.txt:%p\\a.txt", false, 0, "", ""},
    {"4294967296:a.txt:%p\\a.txt", false, 0, "", ""},
    {":a.txt:%p\\a.txt", false, 0, "", ""},
    {"0::%p\\a.txt", false, 0, "", ""},
    {"0:a.txt", false, 0, "", ""},
};

}  // namespace

TEST(LooseSources, EntryValuesSplitAtTheirColons) {
  for (const SpecCase& c : kSpecCases) {
    ORV_EntrySpec spec;
    std::string why;
    ASSERT_EQ(Orv_ParseEntrySpec(c.value, spec, &why), c.parses) << c.value;
    // A refused value must come with a reason; its spec fields are not looked at.
    if (!c.parses) {
      EXPECT_FALSE(why.empty()) << c.value;
      continue;
    }
    EXPECT_EQ(spec.flags, c.flags) << c.value;
    EXPECT_EQ(spec.source, c.source) << c.value;
    EXPECT_EQ(spec.destination, c.destination) << c.value;
  }
}

// File3 is absent, so reading stops there and File4 is not reached, which leaves three entries.
TEST(LooseSources, AMissingKeyEndsTheListEvenWhenLaterKeysExist) {
  ScratchDir dir;
  WriteBytes(dir.File("setup"), BytesOf("small program"));
  WriteBytes(dir.File("setup.ini"), BytesOf("[Setup]\nFile0=0:a.txt:%p\\a.txt\nFile1=1:b.txt:%p\\b.txt\n"
                                            "File2=2:c.txt:%p\\c.txt\nFile4=0:e.txt:%p\\e.txt\n"));
  ORV_Archive archive;
  ASSERT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str()));
  ASSERT_EQ(archive.Entries().size(), 3u);
  EXPECT_EQ(archive.Entries()[2]->m_Name, "c.txt");
  EXPECT_EQ(archive.Entries()[2]->m_Flags, 2u);
  EXPECT_EQ(archive.Entries()[1]->m_Destination, "%p\\b.txt");
}

TEST(LooseSources, SetupArchRecordsComeFirstAndReadFromOffsetZero) {
  ScratchDir program, working;
  WriteBytes(program.File("setup"), BytesOf("small program"));
  // The source is a full path because the ini lies in another folder. The value splits at colons,
  // so this test relies on a scratch path without one.
  WriteBytes(program.File("setup.ini"), BytesOf("[Setup]\nFile0=0:" + working.File("loose.txt") + ":%p\\loose.txt\n"));
  Bytes arch;
  ASSERT_TRUE(Orv_AppendArchiveRecord(arch, "packed.txt", "%p\\packed.txt", 0, BytesOf(std::string(300, 'p'))));
  WriteBytes(working.File("setup.arch"), arch);
  WriteBytes(working.File("loose.txt"), BytesOf("loose bytes"));

  ORV_Archive archive;
  std::string why;
  ASSERT_TRUE(archive.Open(program.File("setup").c_str(), working.Path().c_str(), &why)) << why;
  ASSERT_EQ(archive.Entries().size(), 2u);
  EXPECT_EQ(archive.Entries()[0]->m_Name, "packed.txt");
  // The data follows 12 bytes of numbers, a length byte and "packed.txt" with its zero (1 + 11),
  // and a length byte and the destination with its zero (1 + 14): offset 39, counted from the
  // start of the file.
  EXPECT_EQ(archive.Entries()[0]->m_DataOffset, 12 + 1 + 11 + 1 + 14);
  Bytes data;
  ASSERT_TRUE(archive.ReadEntry(*archive.Entries()[0], data));
  EXPECT_EQ(data, BytesOf(std::string(300, 'p')));

  // A loose entry learns its size when it is read.
  ORV_ArchiveEntry& loose = *archive.Entries()[1];
  EXPECT_EQ(loose.m_UnpackedSize, 0u);
  ASSERT_TRUE(archive.ReadEntry(loose, data));
  EXPECT_EQ(data, BytesOf("loose bytes"));
  EXPECT_EQ(loose.m_UnpackedSize, 11u);
}

// Having nothing to install is a success with an empty list, not an error.
TEST(LooseSources, NoArchiveAndNoIniGiveAnEmptyList) {
  ScratchDir dir;
  WriteBytes(dir.File("setup"), BytesOf("small program"));
  ORV_Archive archive;
  EXPECT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str()));
  EXPECT_TRUE(archive.Entries().empty());
}

// A malformed value differs from a missing key: File0 is passed over and reported by its key, and
// the list goes on to File1.
TEST(LooseSources, MalformedIniValuesAreLeftOutWithTheirReason) {
  ScratchDir dir;
  WriteBytes(dir.File("setup.ini"), BytesOf("[Setup]\nFile0=zero:a.txt:%p\\a.txt\nFile1=0:b.txt:%p\\b.txt\n"));
  ORV_Archive archive;
  std::vector<std::string> skipped;
  archive.AddLooseEntries(dir.File("setup.ini").c_str(), &skipped);
  ASSERT_EQ(archive.Entries().size(), 1u);
  EXPECT_EQ(archive.Entries()[0]->m_Name, "b.txt");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("File0"), std::string::npos) << skipped[0];
}

TEST(LooseSources, AMissingLooseSourceIsNotAvailable) {
  ScratchDir dir;
  WriteBytes(dir.File("setup.ini"), BytesOf("[Setup]\nFile0=0:" + dir.File("gone.txt") + ":%p\\gone.txt\n"));
  ORV_Archive archive;
  // The entry is listed although its file is gone; the lookup uses the source path as written in
  // the ini, since that is the name of a loose entry.
  archive.AddLooseEntries(dir.File("setup.ini").c_str());
  EXPECT_FALSE(archive.EntryAvailable(dir.File("gone.txt")));
}
