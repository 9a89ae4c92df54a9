// The setup archive read back: records packed behind a padded program come
// back in order and byte for byte, at the fixed offset, raw or inflated.

#include <gtest/gtest.h>
#include <zlib.h>

#include "installer/ORV_Archive.h"
#include "installer/ORV_ArchiveWriter.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// Builds setup archives in memory, writes them to a scratch folder and checks what ORV_Archive
// reads back. PackedProgram pads the program first and appends the records after it, an order the
// layout depends on, because the reader expects the first record at byte 102400. A test then opens
// the file, through Open for a program or OpenArchiveFile for bare records, and compares names,
// flags, sizes and data with what went in. Entries keep their packing order, so tests reach them
// by index as well as by name.
struct PackedFile {
  std::string name, destination;
  uint32_t flags;
  Bytes data;
};

// The contents are chosen for how they store: the repetitive readme must shrink and the noise in
// setup.dat must not, because a test compares their stored and unpacked sizes. The empty file
// covers a record without data, and the differing flags 0, 2 and 1 show up a mix-up between
// entries.
std::vector<PackedFile> SampleFiles() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the readme\n";
  return {{"readme.txt", "%p\\orvane\\readme.txt", 0, BytesOf(text)},
          {"setup.dat", "%p\\orvane\\setup.dat", 0, NoiseBytes(3000)},
          {"empty.txt", "%p\\orvane\\empty.txt", 2, {}},
          {"orvane.dlt", "%p\\plugins\\orvane.dlt", 1, BytesOf(std::string(5000, 'x'))}};
}

Bytes PackedProgram(const Bytes& program, const std::vector<PackedFile>& files) {
  Bytes out = program;
  EXPECT_TRUE(Orv_PadProgram(out));
  for (const PackedFile& file : files)
    EXPECT_TRUE(Orv_AppendArchiveRecord(out, file.name, file.destination, file.flags, file.data));
  return out;
}

}  // namespace

TEST(ArchiveRead, PackedEntriesReadBackInOrderByteForByte) {
  ScratchDir dir;
  const std::vector<PackedFile> files = SampleFiles();
  // The literal is split after \x7f because the E that follows is a hex digit and would otherwise
  // be taken into the escape.
  WriteBytes(dir.File("setup"), PackedProgram(BytesOf("\x7f"
                                                      "ELF program"),
                                              files));
  ORV_Archive archive;
  std::string why;
  ASSERT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str(), &why)) << why;
  ASSERT_EQ(archive.Entries().size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    ORV_ArchiveEntry& entry = *archive.Entries()[i];
    EXPECT_EQ(entry.m_Name, files[i].name);
    EXPECT_EQ(entry.m_Destination, files[i].destination);
    EXPECT_EQ(entry.m_Flags, files[i].flags);
    EXPECT_EQ(entry.m_UnpackedSize, files[i].data.size());
    Bytes data;
    ASSERT_TRUE(archive.ReadEntry(entry, data, &why)) << why;
    EXPECT_EQ(data, files[i].data) << files[i].name;
  }
  // Text shrinks into a zlib stream; noise does not and is stored raw.
  EXPECT_LT(archive.FindEntry("readme.txt")->m_StoredSize, archive.FindEntry("readme.txt")->m_UnpackedSize);
  EXPECT_EQ(archive.FindEntry("setup.dat")->m_StoredSize, archive.FindEntry("setup.dat")->m_UnpackedSize);
}

TEST(ArchiveRead, TheFirstRecordBeginsAtTheFixedOffsetBehindTheZeroPaddedProgram) {
  const Bytes program = BytesOf("program bytes");
  const Bytes packed = PackedProgram(program, {{"a.txt", "%p\\a.txt", 0, BytesOf("abc")}});
  // 12 bytes hold the three 32-bit numbers. Then come a length byte and "a.txt" with its zero (1 +
  // 6), a length byte and the destination with its zero (1 + 9), and the three data bytes, stored
  // raw: 102432 in all.
  ASSERT_EQ(packed.size(), 102400u + 12 + 1 + 6 + 1 + 9 + 3);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), packed.begin()));
  EXPECT_TRUE(
      std::all_of(packed.begin() + program.size(), packed.begin() + 102400, [](unsigned char b) { return b == 0; }));
  // Numbers are stored lowest byte first, so a size of 3 shows in the first byte.
  EXPECT_EQ(packed[102400], 3);       // the unpacked size of the first record
  EXPECT_EQ(packed[102400 + 12], 6);  // "a.txt" and its zero
}

// The limit is inclusive: 102401 bytes are refused with the size named in the reason, while 102400
// bytes need no padding and keep their length.
TEST(ArchiveRead, AProgramLargerThanTheOffsetCannotBePadded) {
  Bytes program(102401, 1);
  std::string why;
  EXPECT_FALSE(Orv_PadProgram(program, &why));
  EXPECT_NE(why.find("102401 bytes"), std::string::npos) << why;
  Bytes exact(102400, 1);
  EXPECT_TRUE(Orv_PadProgram(exact));
  EXPECT_EQ(exact.size(), 102400u);
}

TEST(ArchiveRead, AProgramOfExactlyTheOffsetHasNoArchiveAndUsesTheLooseFiles) {
  ScratchDir dir;
  Bytes program(102400, 0);
  // Bytes that would read as a record if the scan began inside the program.
  const Bytes record = HandRecord(1, 1, "inside.txt", "%p\\inside.txt", BytesOf("x"));
  // The record takes 40 bytes and ends exactly at 102400, so it starts at 102360. A reader that
  // began too early would list inside.txt instead of the loose entry.
  std::copy(record.begin(), record.end(), program.end() - static_cast<long>(record.size()));
  WriteBytes(dir.File("setup"), program);
  // No loose.txt is created, so the entry has to be listed from its ini value alone.
  WriteBytes(dir.File("setup.ini"), BytesOf("[Setup]\nFile0=0:loose.txt:%p\\loose.txt\n"));
  ORV_Archive archive;
  ASSERT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str()));
  ASSERT_EQ(archive.Entries().size(), 1u);
  EXPECT_EQ(archive.Entries()[0]->m_Name, "loose.txt");
  EXPECT_TRUE(archive.Entries()[0]->IsLoose());
}

// Equal stored and unpacked sizes are the sole mark of raw data in a record. The content must not
// be consulted, or a packed file that happens to be a zlib stream would come back changed.
TEST(ArchiveRead, AnEntryStoredAtItsUnpackedSizeIsCopiedNeverInflated) {
  ScratchDir dir;
  // A valid zlib stream stored as a raw entry: its own bytes are the file.
  const Bytes plain = BytesOf("hello hello hello hello");
  Bytes stream(compressBound(plain.size()));
  // Goes in as the room available and comes back as the length used, which the resize then cuts
  // the buffer to.
  uLongf size = stream.size();
  ASSERT_EQ(compress(stream.data(), &size, plain.data(), plain.size()), Z_OK);
  stream.resize(size);
  WriteBytes(dir.File("setup.arch"), HandRecord(size, size, "setup.dat", "%p\\setup.dat", stream));
  ORV_Archive archive;
  ASSERT_TRUE(archive.OpenArchiveFile(dir.File("setup.arch").c_str(), 0));
  Bytes data;
  ASSERT_TRUE(archive.ReadEntry(*archive.Entries()[0], data));
  EXPECT_EQ(data, stream);
}

TEST(ArchiveRead, FindEntryMatchesNamesExactlyWithCase) {
  ScratchDir dir;
  WriteBytes(dir.File("setup"), PackedProgram({}, SampleFiles()));
  ORV_Archive archive;
  ASSERT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str()));
  EXPECT_NE(archive.FindEntry("readme.txt"), nullptr);
  EXPECT_EQ(archive.FindEntry("README.TXT"), nullptr);
  EXPECT_EQ(archive.FindEntry("readme.tx"), nullptr);
  EXPECT_TRUE(archive.EntryAvailable("setup.dat"));
  EXPECT_FALSE(archive.EntryAvailable("license.txt"));
}

// Position 17 is an arbitrary spot in the padding, far from the entry's data, so finding it again
// shows that ReadEntry puts the position back after its own seeking.
TEST(ArchiveRead, ReadingAnEntryKeepsTheFilePositionOfTheArchive) {
  ScratchDir dir;
  WriteBytes(dir.File("setup"), PackedProgram({}, SampleFiles()));
  ORV_Archive archive;
  ASSERT_TRUE(archive.Open(dir.File("setup").c_str(), dir.Path().c_str()));
  ORV_ArchiveEntry& entry = *archive.Entries()[1];
  ASSERT_EQ(fseeko(entry.m_SourceFile, 17, SEEK_SET), 0);
  Bytes data;
  ASSERT_TRUE(archive.ReadEntry(entry, data));
  EXPECT_EQ(ftello(entry.m_SourceFile), 17);
}
