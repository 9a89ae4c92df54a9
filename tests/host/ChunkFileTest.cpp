/*
 * Builds chunk streams in memory with ChunkWriter and walks them again with ChunkReader, to fix
 * how nesting, bounds and result codes behave on both sides. The writer brackets data with
 * BeginChunk and EndChunk, and the reader follows with OpenChunk and CloseChunk in the same
 * nesting. NameTab saves into, and loads from, whichever chunk is open at the time. IO_END means
 * that a level has no further chunk, while IO_ERROR means that the data cannot be read as asked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/NameTab.h"

namespace {

TEST(ChunkFileTest, NestedChunksRoundTrip) {
  ChunkWriter w;
  w.BeginChunk(0x1000);  // an object's data
  w.BeginChunk(0x5401);
  int32_t steps = 250;
  uint32_t n = 0;
  EXPECT_EQ(w.Write(&steps, 4, &n), IO_OK);
  EXPECT_EQ(n, 4u);
  w.EndChunk();
  w.BeginChunk(0x5902);
  w.WriteCString("C:\\scenes\\room.orv");
  w.EndChunk();
  w.BeginChunk(0x5600);
  NameTab names;
  names.AddName("Box01");
  names.AddName("Lamp");
  names.SetFlag(1);
  EXPECT_EQ(names.Save(&w), IO_OK);
  w.EndChunk();
  w.EndChunk();

  ChunkReader r(w.Bytes());
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  EXPECT_EQ(r.CurChunkID(), 0x1000);
  std::vector<uint16_t> ids;
  IOResult res;
  // Here OpenChunk walks the children of 0x1000. IO_END marks the end of that parent, which still
  // needs its own CloseChunk before the outermost level can be asked.
  while ((res = r.OpenChunk()) == IO_OK) {
    ids.push_back(r.CurChunkID());
    if (r.CurChunkID() == 0x5401) {
      int32_t v = 0;
      EXPECT_EQ(r.Read(&v, 4, &n), IO_OK);
      EXPECT_EQ(v, 250);
      EXPECT_EQ(r.Read(&v, 4, &n), IO_ERROR);  // nothing more in this chunk
      EXPECT_EQ(n, 0u);
    } else if (r.CurChunkID() == 0x5902) {
      char buf[8];
      EXPECT_EQ(r.ReadCString(buf, sizeof buf), IO_OK);
      EXPECT_STREQ(buf, "C:\\scen");  // cut to the buffer
    } else if (r.CurChunkID() == 0x5600) {
      NameTab back;
      EXPECT_EQ(back.Load(&r), IO_OK);
      ASSERT_EQ(back.Count(), 2);
      EXPECT_STREQ(back[1], "Lamp");
      EXPECT_TRUE(back.TstFlag(1));
    }
    // Closing each child, however much of it was read, lets the next OpenChunk start at its
    // sibling.
    EXPECT_EQ(r.CloseChunk(), IO_OK);
  }
  EXPECT_EQ(res, IO_END);
  EXPECT_EQ(ids, (std::vector<uint16_t>{0x5401, 0x5902, 0x5600}));
  EXPECT_EQ(r.CloseChunk(), IO_OK);
  EXPECT_EQ(r.OpenChunk(), IO_END);
}

TEST(ChunkFileTest, DamagedDataIsRefused) {
  // A chunk that claims more bytes than there are.
  std::vector<uint8_t> bad = {0x01, 0x54, 0xff, 0xff, 0x00, 0x00, 1, 2};
  // Read little-endian, the header gives id 0x5401 and length 0xffff = 65535, but only two bytes
  // follow it.
  ChunkReader r(bad);
  EXPECT_EQ(r.OpenChunk(), IO_ERROR);
  ChunkReader shortHeader(std::vector<uint8_t>{0x01, 0x54, 0x01});
  EXPECT_EQ(shortHeader.OpenChunk(), IO_ERROR);
  // A name list whose count is larger than what follows.
  ChunkWriter w;
  w.BeginChunk(0x5600);
  uint32_t flags = 0, count = 1000000, n = 0;
  w.Write(&flags, 4, &n);
  w.Write(&count, 4, &n);
  w.WriteCString("only");
  w.EndChunk();
  ChunkReader r2(w.Bytes());
  ASSERT_EQ(r2.OpenChunk(), IO_OK);
  NameTab t;
  EXPECT_EQ(t.Load(&r2), IO_ERROR);
  // The first name was readable, yet a failed load leaves no names behind.
  EXPECT_EQ(t.Count(), 0);
  // An unterminated string.
  ChunkWriter w3;
  w3.BeginChunk(1);
  w3.Write("abc", 3, &n);
  w3.EndChunk();
  ChunkReader r3(w3.Bytes());
  ASSERT_EQ(r3.OpenChunk(), IO_OK);
  char buf[16];
  // The buffer has ample room for three letters, so the error comes from reaching the chunk's end
  // without a terminator.
  EXPECT_EQ(r3.ReadCString(buf, sizeof buf), IO_ERROR);
}

TEST(ChunkFileTest, FileRoundTripAndMissingFile) {
  auto path = (std::filesystem::temp_directory_path() / ("orvhost_chunks_" + std::to_string(::getpid()))).string();
  ChunkWriter w;
  w.BeginChunk(7);
  w.WriteCString("x");  // left open: closed on writing
  std::string err;
  ASSERT_TRUE(w.WriteToFile(path, err)) << err;
  ChunkReader r;
  ASSERT_TRUE(r.LoadFile(path, err)) << err;
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  EXPECT_EQ(r.CurChunkID(), 7);
  std::filesystem::remove(path);
  // The reader has already loaded this path once, and must still report that the file is gone.
  EXPECT_FALSE(r.LoadFile(path, err));
  EXPECT_FALSE(ChunkWriter().WriteToFile("/nonexistent-dir/x", err));
}

}  // namespace
