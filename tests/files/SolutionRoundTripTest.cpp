// Solution files written by the exporter and read back by the importer: a
// meshed, lit environment survives in every stored field and link; the
// first bytes follow the block layout exactly.

#include <gtest/gtest.h>

#include "SolutionFileBuilder.h"
#include "SolutionTestUtil.h"
#include "files/ORV_CBFile.h"
#include "files/ORV_Exporter.h"
#include "files/ORV_Importer.h"

using namespace soltest;

namespace {

// Writes env as the only frame of a new file.
void Export(ORV_System& system, const std::string& path, ORV_Environment& env, int32_t frame = 1) {
  // Closes the exporter before returning, so the callers can open a finished file. A failed
  // ASSERT_TRUE leaves only this helper, not the test that called it.
  ORV_Exporter exporter;
  ORV_IOParams params(&system);
  params.m_FileName = path.c_str();
  params.m_FirstFrame = frame;
  ASSERT_TRUE(exporter.Open(params));
  ASSERT_TRUE(exporter.WriteFrame(frame, &env));
  ASSERT_TRUE(exporter.Close());
}

}  // namespace

TEST(SolutionRoundTrip, MeshedLitEnvironmentReadsBackIdentical) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("room.ORV");
  ORV_Environment& env = *s.m_System.GetEnvironment();
  BuildLitEnvironment(env);
  // The fixture really has bisection partners and split edges to store.
  int partners = 0, splits = 0;
  // Counts both kinds of link first, since a fixture without them would let the comparison pass
  // without testing how they are stored.
  for (ORV_Instance* in : env.m_Instances) {
    for (ORV_Patch* p : in->m_Patches)
      for (ORV_Element* e : p->m_Elements) partners += e->m_Partner != nullptr;
    for (ORV_Surface* sf : in->m_Surfaces)
      for (ORV_Edge* e : sf->m_Edges) splits += e->IsSplit();
  }
  ASSERT_GT(partners, 0);
  ASSERT_GT(splits, 0);
  // Checks the source before it is exported, so that a broken invariant in the loaded copy points
  // to the file code and not to the fixture.
  ASSERT_TRUE(orv_test::CheckInvariants(env, true).empty());
  Export(s.m_System, path, env);

  ORV_Environment loaded(&s.m_System);
  ORV_Importer importer;
  ORV_IOParams params(&s.m_System);
  params.m_FileName = path.c_str();
  ASSERT_TRUE(importer.Open(params));
  ASSERT_TRUE(importer.ReadFrame(1, &loaded));
  ExpectSameEnvironment(env, loaded);
  EXPECT_EQ(orv_test::CheckInvariants(loaded, true), std::vector<std::string>{});
  // The host was asked about the frame's time (frame 1 at 160 ticks a frame).
  EXPECT_EQ(s.m_Host->Count("ValidateEnvironment 160"), 1);

  // A second read of the same frame starts from the first block again.
  ORV_Environment again(&s.m_System);
  // Frame 2 was never exported, yet the file's single block must answer for it: a block is chosen
  // by its stored interval, not by the frame number given to WriteFrame.
  ASSERT_TRUE(importer.ReadFrame(2, &again));
  ExpectSameEnvironment(env, again);
}

TEST(SolutionRoundTrip, EmptyEnvironmentStoresTheFieldsAndAZeroCount) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("empty.orv");
  ORV_Environment env(&s.m_System);
  env.m_TotalArea = 3.0f;
  Export(s.m_System, path, env);

  ORV_CBFile f;
  ASSERT_TRUE(f.Open(path.c_str(), ORV_CBFILE_READ, 0, 0));
  // SkipBlock fails on a tag that does not match, so this chain also proves the order of the four
  // header blocks.
  ASSERT_TRUE(f.SkipBlock("OHDR") && f.SkipBlock("OSYS") && f.SkipBlock("VIEW") && f.SkipBlock("SYSX"));
  ASSERT_TRUE(f.StartBlock("OENV"));
  int32_t start, end, time, count;
  ORV_Vector3 lo, hi;
  uint8_t valid, flag;
  float value;
  ORV_Color3 c;
  ASSERT_TRUE(f.ReadInt(start) && f.ReadInt(end) && f.ReadInt(time) && f.ReadVector(lo) && f.ReadVector(hi));
  // An environment that was never given an interval stores this wide one, which is why the import
  // below can ask for frame 0 although the export used frame 1.
  EXPECT_EQ(start, -999999);
  EXPECT_EQ(end, 999999);
  EXPECT_EQ(time, -1);
  ASSERT_TRUE(f.ReadByte(valid) && f.ReadFloat(value));
  EXPECT_EQ(valid, ORV_ENV_REBUILD);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.ReadByte(flag));
  // The second ReadFloat overwrites the first, so value ends up holding the total area of 3.0 set
  // above. The && chain keeps the reads in file order.
  ASSERT_TRUE(f.ReadFloat(value) && f.ReadFloat(value) && f.ReadColor(c) && f.ReadColor(c) && f.ReadInt(count));
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(f.GetBlockTag().Length(), 0) << "the record ends with the count";
  f.Close();

  ORV_Environment loaded(&s.m_System);
  // The instance added here must be gone after the import: a stored count of zero still replaces
  // what the environment held.
  orv_test::AddInstance(loaded, orv_test::TriangleMesh(1.0f));
  ORV_Importer importer;
  ORV_IOParams params(&s.m_System);
  params.m_FileName = path.c_str();
  ASSERT_TRUE(importer.Open(params));
  ASSERT_TRUE(importer.ReadFrame(0, &loaded));
  EXPECT_EQ(loaded.NumInstances(), 0);
  EXPECT_EQ(loaded.NumVertices(), 0);
  EXPECT_EQ(loaded.m_TotalArea, 3.0f);
}

TEST(SolutionRoundTrip, HeaderBytesFollowTheLayoutExactly) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("golden.orv");
  ORV_System& sys = s.m_System;
  // The settings get values that differ from one another where they can, so two fields written in
  // the wrong order change the bytes.
  sys.m_MaxSteps = 250;
  sys.m_StopConvergence = 0.05f;
  sys.m_UseAmbience = true;
  sys.m_UseConvergence = false;
  sys.m_UseGamma = true;
  sys.m_Gamma = 1.8f;
  sys.m_DoSpecular = true;
  sys.m_SpecularLimit = 300;
  sys.m_ViewFovDegrees = 45.0f;
  sys.m_ViewAspect = 1.5f;
  sys.m_ViewNear = 2.0f;
  sys.m_ViewFar = 500.0f;
  sys.m_ViewPerspective = false;
  sys.m_ViewMatrix = ORV_Matrix4(true);
  sys.m_ViewMatrix.Translate(ORV_Vector3(1, 2, 3));
  sys.m_Convergence = 0.125f;
  sys.m_StepsDone = 17;

  ORV_Exporter exporter;
  ORV_IOParams params(&sys);
  params.m_FileName = path.c_str();
  // With the range off, the last frame of 90 is ignored and becomes the first frame, 7. The "OHDR"
  // block therefore holds 7 and 7.
  params.m_UseRange = false;
  params.m_FirstFrame = 7;
  params.m_LastFrame = 90;
  ASSERT_TRUE(exporter.Open(params));
  EXPECT_EQ(exporter.GetParams().m_LastFrame, 7);
  // No frame is written, so the file ends after the four header blocks.
  ASSERT_TRUE(exporter.Close());

  using namespace cbtest;
  Values osys;
  // The specular limit takes a single byte, so 300 is stored as 300 - 256 = 44.
  osys.Int(250).Float(0.05f).Byte(1).Byte(0).Byte(1).Float(1.8f).Byte(1).Byte(44);
  Values view;
  // Three matrices are stored and the view matrix is the middle one. Entries 0, 5, 10 and 15 are
  // its diagonal; the translation (1, 2, 3) sits in entries 12 to 14, the start of the last row.
  view.Identity();
  for (int i = 0; i < 16; ++i)
    view.Float(i % 5 == 0 ? 1.0f : (i == 12 ? 1.0f : i == 13 ? 2.0f : i == 14 ? 3.0f : 0.0f));
  view.Identity().Float(45.0f).Float(1.5f).Float(2.0f).Float(500.0f).Byte(0);
  // A chunk is stored compressed only when that makes it smaller.
  auto chunk = [](const Bytes& data) {
    // The comparison is strict: a stream of equal length is stored raw, as a raw chunk is the one
    // whose two sizes are equal.
    return Compressed(data).size() < data.size() ? PackedChunk(data, static_cast<uint32_t>(data.size()))
                                                 : RawChunk(data);
  };
  Bytes content = Block("OHDR", RawChunk(Ints({7, 7})));
  PutBytes(content, Block("OSYS", RawChunk(osys.Get())));
  PutBytes(content, Block("VIEW", chunk(view.Get())));
  PutBytes(content, Block("SYSX", RawChunk(Values().Float(0.125f).Int(17).Get())));
  const Bytes expected = File(117, content);
  const Bytes actual = ReadAll(path);
  // Stops the test when the lengths differ, before the fixed offsets below are read.
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(actual, expected);
  // The first bytes spelled out: tag, block size, the version chunk (8, 8,
  // 117, 1) and the first block's tag.
  const Bytes start = {'F', 'B', 'C', 'B'};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), actual.begin()));
  EXPECT_EQ(Bytes(actual.begin() + 8, actual.begin() + 28),
            (Bytes{8, 0, 0, 0, 8, 0, 0, 0, 117, 0, 0, 0, 1, 0, 0, 0, 'O', 'H', 'D', 'R'}));
  // Puts the little-endian block size together from bytes 4 to 7. It leaves out the tag and the
  // size field themselves, hence the 8 taken off the file length.
  EXPECT_EQ(actual[4] | actual[5] << 8 | actual[6] << 16 | actual[7] << 24, static_cast<int>(actual.size()) - 8);
}
