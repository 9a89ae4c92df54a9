// Solution files that break the record format: every one is refused by
// ReadFrame with the environment emptied, nothing outside a table is read or
// written, and the importer goes on serving the file's other frames.

#include <gtest/gtest.h>

#include <functional>

#include "SolutionFileBuilder.h"
#include "SolutionTestUtil.h"
#include "files/ORV_Importer.h"

using namespace soltest;

namespace {

// Reads frame 0 (the broken record) and then frame 1 (a sound one) of a
// file holding both; the first must fail and empty env (or, when not even
// the record's interval can be read, find no block and leave env as it
// was), the second load.
void ExpectRefused(SolutionSystem& s, const std::string& path, const Bytes& brokenRecord, bool found = true) {
  // The broken record keeps the default interval 0 to 0 and this one gets 160 to 160. At 160 ticks
  // a frame, frame 0 falls on the first block and frame 1 on the second.
  Triangle sound;
  sound.start = sound.end = 160;
  cbtest::WriteAll(path, SolutionFile(117, {brokenRecord, TriangleRecord(sound, 117)}));
  Messages msgs;
  ORV_Importer importer;
  ORV_IOParams params(&s.m_System);
  params.m_FileName = path.c_str();
  ASSERT_TRUE(importer.Open(params));
  ORV_Environment env(&s.m_System);
  // Gives env one instance with two patches beforehand, so that emptying it and leaving it alone
  // can be told apart.
  orv_test::AddInstance(env, orv_test::PairMesh());
  EXPECT_FALSE(importer.ReadFrame(0, &env));
  // Without an interval no block matches frame 0, so the old contents must still be there. They
  // are then deleted by hand, which lets both paths share the checks for an empty environment
  // below.
  if (!found) {
    EXPECT_EQ(env.NumInstances(), 1);
    EXPECT_EQ(env.NumPatches(), 2);
    env.DeleteEnvironment();
  }
  EXPECT_EQ(env.m_Instances.Count(), 0);
  EXPECT_EQ(env.NumInstances(), 0);
  EXPECT_EQ(env.NumSurfaces() + env.NumPatches() + env.NumElements() + env.NumVertices() + env.NumEdges(), 0);
  EXPECT_EQ(env.m_ValidState, ORV_ENV_REBUILD);
  EXPECT_EQ(msgs.Count(), 0u);
  // Uses the same importer and the same env, so neither may keep state from the refused record
  // that spoils the next read.
  ASSERT_TRUE(importer.ReadFrame(1, &env)) << "the importer recovers for the next frame";
  EXPECT_EQ(env.NumVertices(), 3);
}

}  // namespace

// Each case starts from the default Triangle, which is consistent, and breaks one count or link.
// The builder writes records for at most three vertices, three edges and one element whatever the
// counts say, so a large count runs into the end of the data instead of making a huge file.
TEST(SolutionBadInput, BrokenCountsAndIndicesAreRefused) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  struct Case {
    const char* what;
    // Valid indices run from 0 to count - 1: with three vertices and three edges, 3 is the first
    // value past the end. For edge endpoints, edge parents and children, and element partners, -1
    // means none; a patch or element corner and a patch surface must be present.
    std::function<void(Triangle&)> change;
  } cases[] = {
      {"negative instance count", [](Triangle& t) { t.instances = -1; }},
      {"huge instance count", [](Triangle& t) { t.instances = 0x7fffffff; }},
      {"more instances than records", [](Triangle& t) { t.instances = 2; }},
      {"negative patch count", [](Triangle& t) { t.patches = -3; }},
      {"huge patch count", [](Triangle& t) { t.patches = 50000000; }},
      {"negative surface count", [](Triangle& t) { t.surfaces = -1; }},
      {"surfaces without records", [](Triangle& t) { t.surfaces = 4; }},
      {"negative vertex count", [](Triangle& t) { t.vertices = -1; }},
      {"huge vertex count", [](Triangle& t) { t.vertices = 100000000; }},
      {"vertices without records", [](Triangle& t) { t.vertices = 40; }},
      {"huge edge count", [](Triangle& t) { t.edges = 0x7ffffff0; }},
      {"negative vertex edge count", [](Triangle& t) { t.vertexEdges = -2; }},
      {"huge vertex edge count", [](Triangle& t) { t.vertexEdges = 0x7fffffff; }},
      {"negative exclusion count", [](Triangle& t) { t.exclusions = -1; }},
      {"huge exclusion count", [](Triangle& t) { t.exclusions = 0x40000000; }},
      {"negative element count", [](Triangle& t) { t.elements = -1; }},
      {"huge element count", [](Triangle& t) { t.elements = 0x10000000; }},
      {"edge endpoint past the vertices", [](Triangle& t) { t.edge[1][1] = 3; }},
      {"edge endpoint below -1", [](Triangle& t) { t.edge[0][0] = -2; }},
      {"edge parent past the edges", [](Triangle& t) { t.edge[2][2] = 3; }},
      {"edge child past the edges", [](Triangle& t) { t.edge[0][4] = 1000; }},
      {"edge its own parent and child",
       [](Triangle& t) {
         // An edge row holds two endpoints, the parent, then two children. Index 0 is in range
         // here, so a range check alone would accept an edge linked to itself.
         t.edge[0][2] = 0;
         t.edge[0][3] = 0;
       }},
      {"two edges each other's parent",
       [](Triangle& t) {
         // Edges 0 and 1 name each other as both parent and child. Each link is in range and is
         // answered by the other edge, so only a check against cycles can refuse this.
         t.edge[0][2] = 1;
         t.edge[0][3] = 1;
         t.edge[1][2] = 0;
         t.edge[1][3] = 0;
       }},
      {"child not naming its parent",
       [](Triangle& t) {
         // Edge 0 claims edges 1 and 2, whose parent fields stay at -1, so the links disagree in
         // one direction. The case after this one breaks the other direction.
         t.edge[0][3] = 1;
         t.edge[0][4] = 2;
       }},
      {"parent not listing its child", [](Triangle& t) { t.edge[1][2] = 0; }},
      {"one edge both children",
       [](Triangle& t) {
         // Edge 1 does name edge 0 as its parent, so both child links look answered; the fault is
         // that the two children are the same edge.
         t.edge[0][3] = 1;
         t.edge[0][4] = 1;
         t.edge[1][2] = 0;
       }},
      {"patch surface past the surfaces", [](Triangle& t) { t.patchSurface = 1; }},
      {"patch without surface", [](Triangle& t) { t.patchSurface = -1; }},
      {"patch corner past the vertices", [](Triangle& t) { t.patchCorner[2] = 3; }},
      {"patch corner missing", [](Triangle& t) { t.patchCorner[0] = -1; }},
      {"element corner past the vertices", [](Triangle& t) { t.elementCorner[1] = 17; }},
      {"element corner missing", [](Triangle& t) { t.elementCorner[2] = -1; }},
      {"element partner past the elements", [](Triangle& t) { t.partner = 1; }},
      {"element partner below -1", [](Triangle& t) { t.partner = -7; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangle t;
    c.change(t);
    ExpectRefused(s, dir.File(("bad" + std::to_string(n++) + ".orv").c_str()), TriangleRecord(t, 117));
  }
}

TEST(SolutionBadInput, ARecordCutAnywhereIsRefused) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const size_t full = TriangleRecord(Triangle(), 117).size();
  // Steps of 3 against four-byte values make the cuts fall at every offset within a value, as well
  // as between values, without trying each length.
  for (size_t cut = 0; cut < full; cut += 3) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Triangle t;
    t.cut = static_cast<int>(cut);
    // The interval is the first two four-byte integers. Cuts at 0, 3 and 6 leave it incomplete, so
    // no block is found; from 9 on it can be read and the load fails later, with env emptied.
    ExpectRefused(s, dir.File("cut.orv"), TriangleRecord(t, 117), cut >= 8);
  }
}

// ExpectRefused cannot be used here, because SolutionFile wraps each record in a well-formed raw
// chunk. The file is put together by hand so that the chunk header itself can be wrong.
TEST(SolutionBadInput, ChunksThatLieAboutTheirSizeAreRefused) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const Bytes record = TriangleRecord(Triangle(), 117);
  using namespace cbtest;
  struct Case {
    const char* what;
    Bytes block;  // the content of the broken "OENV" block
  } cases[] = {
      {"stored size above the unpacked size",
       [&] {
         // A chunk header holds the unpacked size, then the stored size. Here 10 bytes are
         // promised from a much longer stored record.
         Bytes b;
         Put32(b, 10);
         Put32(b, static_cast<uint32_t>(record.size()));
         PutBytes(b, record);
         return b;
       }()},
      {"zlib stream shorter than stated", PackedChunk(record, static_cast<uint32_t>(record.size()) + 100)},
      {"zlib stream longer than stated", PackedChunk(record, static_cast<uint32_t>(record.size()) - 10)},
      {"stored size past the block",
       [&] {
         // The stored size is just below the unpacked size, so the pair is plausible for a
         // compressed chunk, but only 40 bytes follow. The size has to be checked against the
         // block before it is used.
         Bytes b;
         Put32(b, 0x7fffffff);
         Put32(b, 0x7ffffff0);
         PutBytes(b, Bytes(record.begin(), record.begin() + 40));
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangle sound;
    sound.start = sound.end = 160;
    Bytes content = Header(117, 0, 0);
    PutBytes(content, Block("OENV", c.block));
    PutBytes(content, Block("OENV", RawChunk(TriangleRecord(sound, 117))));
    const std::string path = dir.File("lie.orv");
    WriteAll(path, File(117, content));
    ORV_Importer importer;
    ORV_IOParams params(&s.m_System);
    params.m_FileName = path.c_str();
    ASSERT_TRUE(importer.Open(params));
    ORV_Environment env(&s.m_System);
    orv_test::AddInstance(env, orv_test::PairMesh());
    EXPECT_FALSE(importer.ReadFrame(0, &env));
    EXPECT_EQ(env.NumInstances(), 1) << "no interval could be read: no block for the frame";
    // Only the chunk inside the first block is wrong, so the importer must still be able to step
    // over that block and reach the second.
    EXPECT_TRUE(importer.ReadFrame(1, &env));
    EXPECT_EQ(env.NumVertices(), 3);
  }
}
