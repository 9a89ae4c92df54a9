// Chunked block file: round trips of every write call and its read mirror,
// the exact byte layout, block nesting and skipping, the depth limit.

#include <gtest/gtest.h>

#include <cstring>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"
#include "tests/support/CBFileTestUtil.h"

namespace {

using namespace cbtest;

Bytes Pattern(size_t n, uint32_t seed) {
  Bytes b(n);
  uint32_t s = seed;
  for (auto& c : b) {
    s = s * 1103515245u + 12345u;
    c = static_cast<uint8_t>(s >> 16);
  }
  return b;
}

ORV_Matrix4 SampleMatrix() {
  ORV_Matrix4 m(false);
  for (int i = 0; i < 16; ++i) m.m_Value[i / 4][i % 4] = 0.5f * static_cast<float>(i) - 3.0f;
  m.CheckFlags();
  return m;
}

// Every kind of value, written with one staging size and read back with the
// mirror calls. Small sizes put values at every chunk boundary and make
// composite values and strings larger than the buffer.
class CBFileRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CBFileRoundTrip, EveryWriteCallReadsBackThroughItsMirror) {
  ScratchDir dir;
  const std::string path = dir.File("values.orv");
  const Bytes raw = Pattern(37, 1);
  const Bytes big = Pattern(300000, 2);  // larger than any staging buffer here
  const Bytes zeros(200000, 0);          // compresses, and unpacks past the first output block
  const std::string s255(255, 'x');
  const std::string s300 = std::string(255, 'a') + std::string(45, 'b');
  const ORV_Matrix4 matrix = SampleMatrix();
  ORV_Matrix4 identity(true);
  ORV_Matrix4 flagged = SampleMatrix();  // stale values behind the identity flag
  flagged.m_Flags = ORV_MATRIX4_IDENTITY;

  {
    ORV_CBFile f;
    ASSERT_TRUE(f.Open(path.c_str(), ORV_CBFILE_WRITE, GetParam(), 117));
    ASSERT_TRUE(f.StartBlock("VALS"));
    f.WriteByte(0xFE);
    f.WriteInt(-123456789);
    f.WriteFloat(-0.375f);
    f.WriteDouble(3.141592653589793);
    f.WriteString("");
    f.WriteString("a");
    f.WriteString(s255.c_str());
    f.WriteString(s300.c_str());
    f.WriteVector(ORV_Vector3(1.5f, -2.25f, 1e-30f));
    f.WriteMatrix(matrix);
    f.WriteMatrix(flagged);
    f.WriteColor(ORV_Color3(0.25f, 8.0f, -1.0f));
    f.Write(raw.data(), static_cast<int32_t>(raw.size()));
    f.WriteBuffer(big.data(), static_cast<uint32_t>(big.size()));
    f.Write(zeros.data(), static_cast<int32_t>(zeros.size()));
    ASSERT_TRUE(f.StartBlock("NEST"));
    f.WriteInt(42);
    ASSERT_TRUE(f.CloseBlock());
    f.WriteInt(7);
    // Values to pass over with the NullRead calls.
    f.WriteByte(1);
    f.WriteInt(2);
    f.WriteDouble(3.0);
    f.WriteString("skip me");
    f.WriteMatrix(matrix);
    f.WriteColor(ORV_Color3(1, 2, 3));
    f.WriteInt(99);
    ASSERT_TRUE(f.CloseBlock());
    EXPECT_FALSE(f.HasFailed());
    ASSERT_TRUE(f.Close());
  }

  ORV_CBFile f;
  ASSERT_TRUE(f.Open(path.c_str(), ORV_CBFILE_READ, 0, 0));
  EXPECT_EQ(f.GetVersion(), 117u);
  ASSERT_TRUE(f.StartBlock("VALS"));
  uint8_t b = 0;
  int32_t i = 0;
  float fl = 0;
  double d = 0;
  ASSERT_TRUE(f.ReadByte(b));
  EXPECT_EQ(b, 0xFE);
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, -123456789);
  ASSERT_TRUE(f.ReadFloat(fl));
  EXPECT_EQ(fl, -0.375f);
  ASSERT_TRUE(f.ReadDouble(d));
  EXPECT_EQ(d, 3.141592653589793);
  ORV_String s("previous");
  ASSERT_TRUE(f.ReadString(s));
  EXPECT_EQ(s.Length(), 0);
  ASSERT_TRUE(f.ReadString(s));
  EXPECT_TRUE(s.Compare("a"));
  ASSERT_TRUE(f.ReadString(s));
  EXPECT_TRUE(s.Compare(s255.c_str()));
  ASSERT_TRUE(f.ReadString(s));
  EXPECT_TRUE(s.Compare(s300.substr(0, 255).c_str())) << "long strings are stored cut to 255 characters";
  ORV_Vector3 v(0, 0, 0);
  ASSERT_TRUE(f.ReadVector(v));
  EXPECT_EQ(v, ORV_Vector3(1.5f, -2.25f, 1e-30f));
  ORV_Matrix4 m;  // flagged identity: the read values must not hide behind the flag
  ASSERT_TRUE(f.ReadMatrix(m));
  EXPECT_EQ(m, matrix);
  EXPECT_FALSE(m.IsIdentity());
  ORV_Matrix4 m2(false);
  ASSERT_TRUE(f.ReadMatrix(m2));
  EXPECT_EQ(m2, identity) << "a flagged matrix is stored as the identity it stands for";
  EXPECT_TRUE(m2.IsIdentity());
  ORV_Color3 c;
  ASSERT_TRUE(f.ReadColor(c));
  EXPECT_EQ(c, ORV_Color3(0.25f, 8.0f, -1.0f));
  Bytes got(raw.size());
  ASSERT_TRUE(f.Read(got.data(), static_cast<int32_t>(got.size())));
  EXPECT_EQ(got, raw);
  got.assign(big.size(), 0);
  ASSERT_TRUE(f.Read(got.data(), static_cast<int32_t>(got.size())));
  EXPECT_EQ(got, big);
  got.assign(zeros.size(), 1);
  ASSERT_TRUE(f.Read(got.data(), static_cast<int32_t>(got.size())));
  EXPECT_EQ(got, zeros);
  EXPECT_EQ(f.GetBlockTag(), ORV_String("NEST"));
  ASSERT_TRUE(f.StartBlock("NEST"));
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 42);
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(f.NullReadByte());
  EXPECT_TRUE(f.NullReadInt());
  EXPECT_TRUE(f.NullReadDouble());
  EXPECT_TRUE(f.NullReadString());
  EXPECT_TRUE(f.NullReadMatrix());
  EXPECT_TRUE(f.NullReadColor());
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 99);
  ASSERT_TRUE(f.CloseBlock());
  EXPECT_FALSE(f.HasFailed());
  EXPECT_TRUE(f.Close());
}

INSTANTIATE_TEST_SUITE_P(StagingSizes, CBFileRoundTrip, ::testing::Values(1, 3, 13, 64, 100, 256, 100000));

// A file written with version 117: the outer block, the version chunk (8, 8)
// stored raw, then the caller's blocks; a chunk that does not shrink is stored
// raw, one that does is the zlib stream of compress().
TEST(CBFileLayout, GoldenBytesOfRawAndCompressedChunks) {
  ScratchDir dir;
  const std::string path = dir.File("golden.orv");
  const Bytes zeros(1000, 0);
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100000, 117);
    ASSERT_TRUE(f.IsOpen());
    ASSERT_TRUE(f.StartBlock("ABCD"));
    f.WriteInt(7);
    f.WriteByte(3);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("ZERO"));
    f.Write(zeros.data(), 1000);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("EMPT"));
    ASSERT_TRUE(f.CloseBlock());
  }  // the destructor closes and keeps the file

  Bytes abcd = RawChunk(Bytes{7, 0, 0, 0, 3});
  Bytes zero = PackedChunk(zeros, 1000);
  ASSERT_LT(zero.size(), 100u);
  Bytes content = Block("ABCD", abcd);
  PutBytes(content, Block("ZERO", zero));
  PutBytes(content, Block("EMPT", {}));
  const Bytes expected = File(117, content);
  const Bytes actual = ReadAll(path);
  EXPECT_EQ(actual, expected);
  // The first bytes spelled out: tag, size, chunk header (8, 8), 117, 1, next tag.
  const uint8_t head[] = {'F', 'B', 'C', 'B'};
  ASSERT_GE(actual.size(), 28u);
  EXPECT_EQ(std::memcmp(actual.data(), head, 4), 0);
  EXPECT_EQ(Bytes(actual.begin() + 4, actual.begin() + 8), Ints({static_cast<int32_t>(actual.size() - 8)}));
  EXPECT_EQ(Bytes(actual.begin() + 8, actual.begin() + 24), Ints({8, 8, 117, 1}));
  EXPECT_EQ(Bytes(actual.begin() + 24, actual.begin() + 28), (Bytes{'A', 'B', 'C', 'D'}));
}

TEST(CBFileLayout, WriteBufferIsAChunkOfItsOwn) {
  ScratchDir dir;
  const std::string path = dir.File("buffer.orv");
  const Bytes noise = Pattern(64, 9);
  const Bytes zeros(200, 0);
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 16, 5);
    ASSERT_TRUE(f.StartBlock("BUFS"));
    f.WriteByte(9);
    f.WriteBuffer(noise.data(), 64);  // flushes the byte, then 64 bytes raw
    f.WriteBuffer(zeros.data(), 200);
    f.WriteBuffer(zeros.data(), 0);  // nothing: an empty chunk would mark unstaged data
    ASSERT_TRUE(f.Close());
  }
  Bytes content = RawChunk({9});
  PutBytes(content, RawChunk(noise));
  PutBytes(content, PackedChunk(zeros, 200));
  EXPECT_EQ(ReadAll(path), File(5, Block("BUFS", content)));
}

// An integer staged with 3 bytes of room left, and a colour with 8, move to the
// next chunk whole; the reader finds them there.
TEST(CBFileLayout, ValuesThatDoNotFitStartTheNextChunk) {
  ScratchDir dir;
  const std::string path = dir.File("boundary.orv");
  const Bytes first = Pattern(13, 3), second = Pattern(12, 4);
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 16, 1);
    ASSERT_TRUE(f.StartBlock("INTS"));
    f.Write(first.data(), 13);
    f.WriteInt(0x01020304);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("COLS"));
    f.Write(second.data(), 8);
    f.WriteColor(ORV_Color3(1, 2, 3));
    ASSERT_TRUE(f.Close());
  }
  Bytes ints = RawChunk(first);
  PutBytes(ints, RawChunk(Ints({0x01020304})));
  Bytes colour;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    Put32(colour, bits);
  }
  Bytes cols = RawChunk(Bytes(second.begin(), second.begin() + 8));
  PutBytes(cols, RawChunk(colour));
  Bytes content = Block("INTS", ints);
  PutBytes(content, Block("COLS", cols));
  ASSERT_EQ(ReadAll(path), File(1, content));

  ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
  ASSERT_TRUE(f.StartBlock("INTS"));
  Bytes got(13);
  int32_t i = 0;
  ASSERT_TRUE(f.Read(got.data(), 13));
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 0x01020304);
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.StartBlock("COLS"));
  ASSERT_TRUE(f.Read(got.data(), 8));
  ORV_Color3 c;
  ASSERT_TRUE(f.ReadColor(c));
  EXPECT_EQ(c, ORV_Color3(1, 2, 3));
}

// Blocks: empty ones, skipping leaves and nested blocks, tags peeked without moving.
TEST(CBFileBlocks, SkipBlockAndGetBlockTag) {
  ScratchDir dir;
  const std::string path = dir.File("blocks.orv");
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100000, 117);
    EXPECT_EQ(f.GetBlockTag().Length(), 0) << "writing has no next tag";
    ASSERT_TRUE(f.StartBlock("LEAF"));
    f.WriteInt(1);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("TREE"));
    f.WriteInt(2);
    ASSERT_TRUE(f.StartBlock("KID1"));
    f.WriteString("inner");
    ASSERT_TRUE(f.StartBlock("KID2"));
    f.WriteDouble(2.5);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.CloseBlock());
    f.WriteInt(3);
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("NONE"));
    ASSERT_TRUE(f.CloseBlock());
    ASSERT_TRUE(f.StartBlock("LAST"));
    f.WriteInt(4);
    EXPECT_FALSE(f.SkipBlock("LAST")) << "SkipBlock is for reading";
    ASSERT_TRUE(f.Close());
    EXPECT_FALSE(f.Close()) << "a second Close finds nothing open";
  }

  ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
  ASSERT_TRUE(f.IsOpen());
  int32_t at = f.Position();
  EXPECT_EQ(f.GetBlockTag(), ORV_String("LEAF"));
  EXPECT_EQ(f.Position(), at);
  ASSERT_TRUE(f.SkipBlock("LEAF"));
  EXPECT_EQ(f.GetBlockTag(), ORV_String("TREE"));
  at = f.Position();
  EXPECT_FALSE(f.SkipBlock("NONE")) << "tag mismatch";
  ASSERT_TRUE(f.SeekSet(at));
  ASSERT_TRUE(f.SkipBlock("TREE"));
  EXPECT_EQ(f.GetBlockTag(), ORV_String("NONE"));
  ASSERT_TRUE(f.StartBlock("NONE"));
  EXPECT_EQ(f.GetBlockTag().Length(), 0) << "an empty block has no next tag inside";
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.StartBlock("LAST"));
  int32_t i = 0;
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 4);
  EXPECT_EQ(f.GetBlockTag().Length(), 0) << "the block's end is no tag";
  ASSERT_TRUE(f.CloseBlock());
  EXPECT_FALSE(f.StartBlock("MORE"));
  EXPECT_FALSE(f.HasFailed()) << "the end of the blocks is no error";

  // Walk into the tree and skip the nested child with a grandchild.
  ASSERT_TRUE(f.SeekSet(at));
  ASSERT_TRUE(f.StartBlock("TREE"));
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 2);
  ASSERT_TRUE(f.SkipBlock("KID1"));
  ASSERT_TRUE(f.ReadInt(i));
  EXPECT_EQ(i, 3);
  ASSERT_TRUE(f.CloseBlock());
  ASSERT_TRUE(f.CloseBlock());  // FBCB
  EXPECT_FALSE(f.CloseBlock()) << "depth 0";
  EXPECT_TRUE(f.Close());
}

// The outer block is depth 1, so 98 levels remain; the 99th level is refused
// and everything written up to it stays readable.
TEST(CBFileBlocks, DepthLimitIs99) {
  ScratchDir dir;
  const std::string path = dir.File("deep.orv");
  {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 1000, 117);
    for (int d = 2; d <= ORV_CBFILE_MAXDEPTH; ++d) {
      ASSERT_TRUE(f.StartBlock("DEEP")) << d;
      f.WriteInt(d);
    }
    EXPECT_FALSE(f.StartBlock("DEEP"));
    f.WriteInt(-1);
    ASSERT_TRUE(f.Close());
  }
  ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
  int32_t value = 0;
  for (int d = 2; d <= ORV_CBFILE_MAXDEPTH; ++d) {
    ASSERT_TRUE(f.StartBlock("DEEP")) << d;
    ASSERT_TRUE(f.ReadInt(value));
    EXPECT_EQ(value, d);
  }
  EXPECT_FALSE(f.StartBlock("DEEP"));
  ASSERT_TRUE(f.ReadInt(value));
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(f.Close());
}

TEST(CBFileBlocks, TagsMustHaveFourCharacters) {
  ScratchDir dir;
  ORV_CBFile f(dir.File("tags.orv").c_str(), ORV_CBFILE_WRITE, 64, 1);
  EXPECT_FALSE(f.StartBlock("ABC"));
  EXPECT_FALSE(f.StartBlock("ABCDE"));
  EXPECT_FALSE(f.StartBlock(nullptr));
  EXPECT_TRUE(f.StartBlock("ABCD"));
}

}  // namespace
