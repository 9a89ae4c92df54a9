// Chunked block file: malformed files are refused cleanly, unstaged files read
// back in full, and writing replaces the target only on a successful Close.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"
#include "tests/support/CBFileTestUtil.h"
#include "tests/support/WriteTargetCases.h"

namespace {

using namespace cbtest;

// Feeds the chunked block reader damaged, raw and misdirected input, and checks that the writer
// leaves a target whole when a write is dropped or fails. Most damaged files are built byte by
// byte from nested pieces: a chunk puts two sizes before its data, a block puts a tag and a size
// before its content, and the outer FBCB block carries the version. They are mostly opened from
// memory, then read until the first refusal. This helper instead uses the writer itself, with a
// nested block and a 3000-byte write that exceeds the staging size of 256. It must close the file
// before reading it back, as the target is filled only then.
Bytes SampleFile(const ScratchDir& dir) {
  const std::string path = dir.File("sample.orv");
  Bytes zeros(3000, 0);
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 256, 117);
    f.StartBlock("HEAD");
    f.WriteInt(3);
    f.WriteString("name");
    f.CloseBlock();
    f.StartBlock("BODY");
    f.WriteColor(ORV_Color3(1, 2, 3));
    f.Write(zeros.data(), 3000);
    f.StartBlock("KIDS");
    f.WriteDouble(1.0);
    f.CloseBlock();
    EXPECT_TRUE(f.Close());
  }
  return ReadAll(path);
}

// Every proper prefix of a valid file ends inside a record: none opens.
TEST(CBFileBadInput, TruncatedFilesAreRefusedAtOpen) {
  ScratchDir dir;
  const Bytes file = SampleFile(dir);
  // Keeps the prefix loop from passing on a sample too small to test much.
  ASSERT_GT(file.size(), 60u);
  {
    // The complete file has to open, or the refusals below would prove nothing about truncation.
    ORV_CBFile f;
    ASSERT_TRUE(f.OpenMemory(file.data(), file.size()));
  }
  // Starts at 0, so empty input is covered, and stops one byte short of the full file.
  for (size_t n = 0; n < file.size(); ++n) {
    ORV_CBFile f;
    EXPECT_FALSE(f.OpenMemory(file.data(), n)) << n;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Close());
  }
  const std::string cut = dir.File("cut.orv");
  // The same refusal is checked once through a file on disk, cut at half its length.
  WriteAll(cut, Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2)));
  ORV_CBFile f;
  EXPECT_FALSE(f.Open(cut.c_str(), ORV_CBFILE_READ, 0, 0));
}

TEST(CBFileBadInput, BadOuterRecordIsRefusedAndLeavesTheObjectClosed) {
  ScratchDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes wrongTag = File(117, {});
  wrongTag[0] = 'X';
  Bytes shortSize = File(117, {});
  // Index 4 is the first byte of the outer size, right after the four tag bytes.
  shortSize[4] = 4;  // the version chunk no longer fits the block
  const Case cases[] = {
      {"second integer 2", File(117, {}, 2)},    {"no FBCB tag", wrongTag},
      {"outer size too small", shortSize},       {"empty outer block", Block("FBCB", {})},
      {"only a tag", Bytes{'F', 'B', 'C', 'B'}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("bad.orv");
    WriteAll(path, c.bytes);
    ORV_CBFile f;
    EXPECT_FALSE(f.Open(path.c_str(), ORV_CBFILE_READ, 0, 0)) << c.name;
    EXPECT_FALSE(f.IsOpen()) << c.name;
    EXPECT_FALSE(f.Close()) << c.name;
    // A refused open must not leave the path behind as the object's file name.
    EXPECT_EQ(f.GetFileName().Length(), 0) << c.name;
  }
  ORV_CBFile f;
  EXPECT_FALSE(f.Open(dir.File("missing.orv").c_str(), ORV_CBFILE_READ, 0, 0));
  EXPECT_FALSE(f.Open(dir.File("x.orv").c_str(), 3, 100, 1));
}

// A block "DATA" with malformed content: the first integer read from it is
// refused, keeps its value, and marks the file as failed.
TEST(CBFileBadInput, LyingChunksAreRefused) {
  const Bytes four = Ints({77});
  const Bytes zeros(4000, 0);
  const Bytes manyZeros(200000, 0);
  Bytes garbage = PackedChunk(four, 4);
  // Index 8 is the first packed byte, as the two 32-bit sizes of the chunk header come before it.
  garbage[8] ^= 0xFF;  // break the zlib header
  Bytes negative;
  // Read as a signed 32-bit number, 0xFFFFFFF0 is -16.
  Put32(negative, 0xFFFFFFF0u);
  Put32(negative, 0xFFFFFFF0u);
  Bytes huge;
  // A chunk header gives the unpacked size first, then the stored size. Here four stored bytes
  // claim to unpack to 2147483647, while zlib reaches little more than 1000 to 1, so the claim can
  // be refused before any memory is set aside for it.
  Put32(huge, 0x7FFFFFFFu);
  Put32(huge, 4);
  PutBytes(huge, Ints({0}));
  Bytes storedOver;
  Put32(storedOver, 4);
  Put32(storedOver, 8);
  PutBytes(storedOver, Ints({1, 2}));
  Bytes pastBlock;
  // Both sizes agree at 400, so only the comparison with the block's end can expose the chunk:
  // four bytes follow.
  Put32(pastBlock, 400);
  Put32(pastBlock, 400);
  PutBytes(pastBlock, Ints({1}));
  struct Case {
    const char* name;
    Bytes content;
  };
  const Case cases[] = {
      {"stored size larger than unpacked", storedOver},
      {"stored bytes past the block", pastBlock},
      {"negative sizes", negative},
      {"unpacked size beyond any zlib ratio", huge},
      {"zlib stream shorter than stated", PackedChunk(zeros, 4500)},
      {"zlib stream longer than stated", PackedChunk(zeros, 3999)},
      {"long zlib stream shorter than stated", PackedChunk(manyZeros, 250000)},
      {"long zlib stream longer than stated", PackedChunk(manyZeros, 150000)},
      {"corrupt zlib stream", garbage},
      {"header cut by the block end", Bytes{4, 0, 0}},
      {"chunk smaller than the value", RawChunk({1, 2})},
  };
  for (const Case& c : cases) {
    const Bytes file = File(117, Block("DATA", c.content));
    ORV_CBFile f;
    // Opening and entering the block both succeed, because the damage lies in the inner chunk and
    // comes to light only when a value is read.
    ASSERT_TRUE(f.OpenMemory(file.data(), file.size())) << c.name;
    ASSERT_TRUE(f.StartBlock("DATA")) << c.name;
    int32_t value = 1234;
    EXPECT_FALSE(f.ReadInt(value)) << c.name;
    EXPECT_EQ(value, 1234) << c.name;
    EXPECT_TRUE(f.HasFailed()) << c.name;
    ORV_Color3 colour(5, 6, 7);
    // Once a read has failed here, the next one is refused too and leaves its output as it was.
    EXPECT_FALSE(f.ReadColor(colour)) << c.name;
    EXPECT_EQ(colour, ORV_Color3(5, 6, 7)) << c.name;
    // Close still succeeds on a failed reader, unlike on a failed writer, where it reports the
    // loss.
    EXPECT_TRUE(f.Close()) << c.name;
  }
}

TEST(CBFileBadInput, LyingBlockSizesAreRefused) {
  Bytes negative;
  PutTag(negative, "DATA");
  // The smallest signed 32-bit value, which a check against the upper limit alone would let
  // through.
  Put32(negative, 0x80000000u);
  Bytes tooLarge;
  PutTag(tooLarge, "DATA");
  // Claims 100 bytes, though only a chunk with a single integer follows.
  Put32(tooLarge, 100);
  PutBytes(tooLarge, RawChunk(Ints({1})));
  // A child claiming more than its parent holds.
  Bytes child;
  PutTag(child, "KIDS");
  Put32(child, 50);
  const Bytes nested = Block("DATA", child);
  for (const Bytes& content : {negative, tooLarge}) {
    const Bytes file = File(117, content);
    ORV_CBFile f;
    ASSERT_TRUE(f.OpenMemory(file.data(), file.size()));
    EXPECT_FALSE(f.StartBlock("DATA"));
    EXPECT_TRUE(f.HasFailed());
    const Bytes again = File(117, content);
    // Opens the content afresh on the same object, so that SkipBlock meets the bad size itself and
    // not the failure left by StartBlock.
    ASSERT_TRUE(f.OpenMemory(again.data(), again.size()));
    EXPECT_FALSE(f.SkipBlock("DATA"));
  }
  const Bytes file = File(117, nested);
  ORV_CBFile f;
  ASSERT_TRUE(f.OpenMemory(file.data(), file.size()));
  // The parent's own size is true, so entering it works; only the child, which claims 50 bytes and
  // has none, is refused.
  ASSERT_TRUE(f.StartBlock("DATA"));
  EXPECT_FALSE(f.SkipBlock("KIDS"));
}

TEST(CBFileBadInput, ValuesNeverReachPastTheirBlock) {
  // The string's length byte says 200, the chunk holds 5 characters.
  Bytes str = RawChunk({200, 'h', 'e', 'l', 'l', 'o'});
  // A block whose values end; the next block's chunk is no part of it.
  Bytes content = Block("STRS", str);
  PutBytes(content, Block("ONE_", RawChunk(Ints({1}))));
  PutBytes(content, Block("TWO_", RawChunk(Ints({2}))));
  const Bytes file = File(117, content);
  ORV_CBFile f;
  ASSERT_TRUE(f.OpenMemory(file.data(), file.size()));
  ASSERT_TRUE(f.StartBlock("STRS"));
  ORV_String s("kept");
  EXPECT_FALSE(f.ReadString(s));
  EXPECT_TRUE(s.Compare("kept"));
  // Closing the block with the refused string still leads on to the next block, where reads
  // succeed again.
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.StartBlock("ONE_"));
  int32_t a = 0, b = 0;
  EXPECT_TRUE(f.ReadInt(a));
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(f.ReadInt(b)) << "the next block's data is not this block's";
  EXPECT_EQ(b, 0);
  Bytes big(1000, 9);
  // A negative count must not turn into a huge unsigned length. The filler value 9 shows that the
  // buffer was left alone.
  EXPECT_FALSE(f.Read(big.data(), -5));
  EXPECT_FALSE(f.NullRead(1000000000)) << "stops at the first refused byte";
  EXPECT_EQ(big[0], 9);
}

// Blocks written without a staging buffer begin with the chunk header (0, 0)
// and hold their values raw; such a file reads back in full, nested blocks too.
TEST(CBFileUnstaged, RawBlocksReadBackInFull) {
  Bytes none;
  Put32(none, 0);
  Put32(none, 0);
  Bytes kid = none;
  // The child holds one integer and one single byte, so a further byte read has to stop at its
  // end.
  PutBytes(kid, Ints({6}));
  kid.push_back(3);
  Bytes part = none;
  PutBytes(part, Ints({5}));
  // The child sits between two integers of its parent, and no new chunk header follows it: after
  // the child is closed, the parent's raw values simply go on with 7.
  PutBytes(part, Block("KIDS", kid));
  PutBytes(part, Ints({7}));
  Bytes outer = none;
  // The version comes first, then the second integer, for which the value 2 is refused in the
  // outer record test.
  PutBytes(outer, Ints({114, 1}));
  PutBytes(outer, Block("PART", part));
  PutBytes(outer, Block("NEXT", none));
  const Bytes file = Block("FBCB", outer);

  ORV_CBFile f;
  ASSERT_TRUE(f.OpenMemory(file.data(), file.size()));
  EXPECT_EQ(f.GetVersion(), 114u);
  ASSERT_TRUE(f.StartBlock("PART"));
  int32_t i = 0;
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 5);
  // Asking for the tag only looks ahead at the next child; the block can still be entered
  // afterwards.
  EXPECT_EQ(f.GetBlockTag(), ORV_String("KIDS"));
  ASSERT_TRUE(f.StartBlock("KIDS"));
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 6);
  uint8_t byte = 0;
  ASSERT_TRUE(f.ReadByte(byte));
  EXPECT_EQ(byte, 3);
  EXPECT_FALSE(f.ReadByte(byte)) << "raw reads stay inside the block";
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 7);
  ASSERT_TRUE(f.CloseBlock());
  // A block with nothing but its chunk header is valid and can be skipped.
  EXPECT_TRUE(f.SkipBlock("NEXT"));
}

TEST(CBFileModes, CallsOfTheOtherDirectionAreRefused) {
  ScratchDir dir;
  const std::string path = dir.File("modes.orv");
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100, 1);
    int32_t i = 5;
    EXPECT_FALSE(f.ReadInt(i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(f.NullReadColor());
    // There is no explicit Close: the end of the scope finishes the file. That it opens below
    // shows that the refused reads did not spoil the output.
    f.WriteInt(1);
  }
  const Bytes before = ReadAll(path);
  ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
  ASSERT_TRUE(f.IsOpen());
  f.WriteInt(3);
  f.WriteBuffer("abcd", 4);
  // Refused writes are noted in the failure flag, and the file on disk keeps its bytes.
  EXPECT_TRUE(f.HasFailed());
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadAll(path), before);

  // An object that was never opened answers with false, an empty tag or position -1.
  ORV_CBFile none;
  EXPECT_FALSE(none.StartBlock("ABCD"));
  EXPECT_FALSE(none.CloseBlock());
  EXPECT_EQ(none.GetBlockTag().Length(), 0);
  EXPECT_EQ(none.Position(), -1);
}

// Writing goes to a temporary file beside the target; the target changes only
// when Close succeeds.
TEST(CBFileAtomicWrite, TargetIsReplacedOnlyBySuccessfulClose) {
  ScratchDir dir;
  const std::string path = dir.File("target.orv");
  const Bytes old = {'o', 'l', 'd'};
  WriteAll(path, old);
  // A mode unlike the usual default for new files, such as 0644, so that the check at the end can
  // tell kept permissions from fresh ones.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100, 117);
    f.WriteInt(1);
    EXPECT_TRUE(f.Discard());
    EXPECT_FALSE(f.IsOpen());
  }
  EXPECT_EQ(ReadAll(path), old);
  // One entry means the temporary file is gone as well.
  EXPECT_EQ(dir.EntryCount(), 1u);

  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100, 117);
    f.WriteInt(1);
    // The length is one more than a signed 32-bit size can hold, and the buffer has only three
    // bytes, so the call has to be refused before it touches the data.
    f.WriteBuffer(old.data(), 0x80000000u);  // cannot be stored
    EXPECT_TRUE(f.HasFailed());
    EXPECT_FALSE(f.Close());
  }
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(dir.EntryCount(), 1u);

  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100, 117);
    ASSERT_TRUE(f.StartBlock("DATA"));
    f.WriteInt(42);
    EXPECT_EQ(ReadAll(path), old) << "the target is untouched while writing";
    // The second entry is the temporary file, which is gone again after Close.
    EXPECT_EQ(dir.EntryCount(), 2u);
    EXPECT_TRUE(f.Close());
  }
  EXPECT_EQ(dir.EntryCount(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
  ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
  ASSERT_TRUE(f.StartBlock("DATA"));
  int32_t i = 0;
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 42);
}

TEST(CBFileAtomicWrite, ALinkedTargetIsReplacedThroughTheLink) {
  ScratchDir dir;
  const std::string real = dir.File("real.orv"), link = dir.File("link.orv");
  WriteAll(real, {'o', 'l', 'd'});
  std::filesystem::create_symlink(real, link);
  {
    ORV_CBFile f(link.c_str(), ORV_CBFILE_WRITE, 100, 117);
    ASSERT_TRUE(f.Close());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The link's target receives the new content, and a file closed without any values equals an
  // outer block with no content.
  EXPECT_EQ(ReadAll(real), File(117, {}));
  EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(CBFileAtomicWrite, EveryPlaceFollowsTheWritersRule) {
  ScratchDir dir;
  orv_write_test::ForEveryWriteCase(dir.File(""), ".orv", [](const std::string& path) {
    ORV_CBFile f;
    // A case counts as written only if both the open and Close succeed; the block calls in between
    // are not checked, since a failed write makes Close return false.
    if (!f.Open(path.c_str(), ORV_CBFILE_WRITE, 100, 117)) return false;
    f.StartBlock("BODY");
    f.WriteInt(7);
    f.CloseBlock();
    return f.Close();
  });
}

TEST(CBFileAtomicWrite, OpenFailuresCreateNothing) {
  ScratchDir dir;
  ORV_CBFile f;
  // Reading passes a staging size of 0, but writing needs a positive one.
  EXPECT_FALSE(f.Open(dir.File("x.orv").c_str(), ORV_CBFILE_WRITE, 0, 117)) << "no staging buffer";
  EXPECT_FALSE(f.Open(dir.File("x.orv").c_str(), ORV_CBFILE_WRITE, -5, 117));
  // A missing folder is not created on the way.
  EXPECT_FALSE(f.Open(dir.File("nodir/x.orv").c_str(), ORV_CBFILE_WRITE, 100, 117));
  EXPECT_EQ(dir.EntryCount(), 0u);
  // Backslashes count as separators.
  std::filesystem::create_directory(dir.File("sub"));
  // On Linux a backslash is an ordinary character in a file name, so without conversion this would
  // create an entry beside the folder. The object still reports the path as it was given, while
  // the file lands inside the folder.
  std::string windows = dir.File("sub") + "\\x.orv";
  ASSERT_TRUE(f.Open(windows.c_str(), ORV_CBFILE_WRITE, 100, 117));
  EXPECT_TRUE(f.GetFileName().Compare(windows.c_str()));
  EXPECT_TRUE(f.Close());
  EXPECT_TRUE(std::filesystem::exists(dir.File("sub/x.orv")));
}

}  // namespace
