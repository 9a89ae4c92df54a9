// Building the grid: voxels and the faces listed in them, resolutions,
// failures, validity, closing, statistics, the log block and the module.

#include <unistd.h>
#include <filesystem>
#include <string>

#include "foundation/ORV_INIFile.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"

#include "foundation/ORV_NameTable.h"
#include "modules/ORV_BuiltinModules.h"
#include "tests/support/ORV_GridTestFixture.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

// Builds small scenes through the shared fixture, runs the grid's Setup on them and compares the
// resulting voxels, bounds, counters and log text with values worked out independently. The
// fixture holds one module and one grid: SetResolution changes the module, and the grid picks the
// change up only at its next Setup. Queries then advance counters that the log and the efficiency
// are computed from, until Close clears everything. The last tests use modules of their own,
// without the fixture, and send the resolutions through a scene chunk and a preset section.
class GridSetupTest : public GridTestFixture {
 protected:
  void TwoFloors() {
    Orv_TestTriangleNode("Upper", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
    Orv_TestTriangleNode("Lower", {Point3(-10, -10, -5), Point3(10, -10, -5), Point3(0, 10, -5)});
  }
};

TEST_F(GridSetupTest, EveryFaceIsListedInExactlyTheVoxelsItOverlapsWithTheirMargin) {
  // A fixed seed gives the same triangles on each run, so a reported voxel and face can be found
  // again.
  Orv_SRand(99);
  Orv_TestTriangleNode("Soup", Orv_TestTriangleSoup(150, -20.0f, 20.0f, 15.0f));
  INode* moved = Orv_TestTriangleNode("Moved", Orv_TestTriangleSoup(50, -10.0f, 10.0f, 5.0f));
  // The turned and shifted node brings a transform other than identity into the build. Bounds and
  // lists must agree with the vertices as the object reference returns them.
  moved->SetNodeTM(0, RotateYMatrix(0.4f) * TransMatrix(Point3(5, 0, 0)));
  SetResolution(5, 4, 3);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ORV_UniformGrid& grid = Grid();
  ASSERT_EQ(grid.GetVoxelCount(), 60);
  EXPECT_EQ(grid.GetFaceCount(), 200);

  // Bounds of the meshes grown by 5 on every side; voxel boxes tile them.
  ORV_BoundBox meshes;
  meshes.SetEmpty();
  for (ORV_ObjectRef* ref : grid.GetObjectRefs())
    for (int v = 0; v < ref->GetNumVerts(); ++v) meshes.Include(Orv_MAXPoint3ToVector3(ref->GetVertex(v)));
  const ORV_BoundBox& bounds = grid.GetBounds();
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(bounds.m_Min[a], meshes.m_Min[a] - 5.0f, 1e-4f);
    EXPECT_NEAR(bounds.m_Max[a], meshes.m_Max[a] + 5.0f, 1e-4f);
  }
  const int res[3] = {5, 4, 3};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) {
        // Voxels are stored with k running fastest, then j, then i. For i = 1, j = 2, k = 1 the
        // index is (4 + 2) * 3 + 1 = 19, and the last voxel is (16 + 3) * 3 + 2 = 59.
        const ORV_UniformGrid::ORV_Voxel& voxel = grid.GetVoxel((4 * i + j) * 3 + k);
        const ORV_BoundBox voxelBox = grid.GetVoxelBox(i, j, k), box = grid.GetListBox(i, j, k);
        const int ijk[3] = {i, j, k};
        for (int a = 0; a < 3; ++a) {
          const float size = (bounds.m_Max[a] - bounds.m_Min[a]) / float(res[a]);
          EXPECT_NEAR(voxelBox.m_Min[a], bounds.m_Min[a] + float(ijk[a]) * size, 1e-4f);
          EXPECT_NEAR(voxelBox.m_Max[a], bounds.m_Min[a] + float(ijk[a] + 1) * size, 1e-4f);
          // The listing box reaches a little, but only a little, beyond.
          EXPECT_GT(voxelBox.m_Min[a] - box.m_Min[a], 0.0f);
          EXPECT_LT(voxelBox.m_Min[a] - box.m_Min[a], 1e-3f * size);
          // The margin is recovered by subtracting two nearby floats, which loses digits, so the
          // tolerance is 1 % of the margin and not an exact comparison.
          EXPECT_NEAR(box.m_Max[a] - voxelBox.m_Max[a], grid.GetListMargin(a), 0.01f * grid.GetListMargin(a));
        }
        // Listed exactly when the triangle overlaps the grown box, and only
        // once.
        for (int o = 0; o < grid.GetObjectRefs().Count(); ++o) {
          const ORV_ObjectRef* ref = grid.GetObjectRefs()[o];
          for (int f = 0; f < ref->GetNumFaces(); ++f) {
            // Counts matches over the whole list and does not stop at the first, so a face entered
            // twice gives 2 and fails as surely as a missing one.
            int listed = 0;
            for (int n = 0; n < voxel.m_Count; ++n)
              listed += grid.GetVoxelFace(voxel, n) == ORV_FaceRef(int16_t(o), f) ? 1 : 0;
            // The overlap is tested against the grown listing box, not the plain voxel box. A face
            // lying exactly on a plane between two voxels is therefore expected in both.
            const bool overlaps = box.ContainsTri(Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 0)),
                                                  Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 1)),
                                                  Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 2)));
            // An assertion and not an expectation: with 60 voxels and 200 faces there are 12,000
            // checks, and a systematic error would flood the output.
            ASSERT_EQ(listed, overlaps ? 1 : 0) << "voxel " << i << j << k << " object " << o << " face " << f;
          }
        }
      }
}

TEST_F(GridSetupTest, ResolutionsBelowOneBecomeOne) {
  TwoFloors();
  // 0 and -3 are both raised to 1 while 2 stays, which leaves 1 * 1 * 2 = 2 voxels.
  SetResolution(0, -3, 2);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  EXPECT_EQ(Grid().GetXResolution(), 1);
  EXPECT_EQ(Grid().GetYResolution(), 1);
  EXPECT_EQ(Grid().GetZResolution(), 2);
  EXPECT_EQ(Grid().GetVoxelCount(), 2);
  // The module's parameters are read at every build, not before.
  SetResolution(3, 3, 3);
  EXPECT_EQ(Grid().GetVoxelCount(), 2);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  EXPECT_EQ(Grid().GetVoxelCount(), 27);
}

TEST_F(GridSetupTest, SetupFailsWithoutHostOrGeometry) {
  // A scene without geometry.
  EXPECT_FALSE(Grid().Setup(0, nullptr));
  // A failed build must leave an empty grid that reports itself invalid and can still be queried,
  // the query simply finding nothing.
  EXPECT_EQ(Grid().GetVoxelCount(), 0);
  EXPECT_FALSE(Grid().IsValid(0));
  ORV_TraceContext from, hit;
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 1), ORV_Vector3(0, 0, -1)), from, hit, nullptr));

  // Only geometry without a mesh: no bounds to divide.
  auto* stubborn = new ORV_TestGeometry;
  stubborn->m_Converts = false;
  GetCOREInterface()->CreateObjectNode(stubborn, "NoMesh");
  EXPECT_FALSE(Grid().Setup(0, nullptr));
  EXPECT_EQ(Grid().GetVoxelCount(), 0);
  // References gathered before the failure must not stay behind in the grid.
  EXPECT_EQ(Grid().GetObjectRefs().Count(), 0);

  // No host at all.
  TwoFloors();
  // The floors are in the scene before the host is taken away, so missing geometry cannot be the
  // reason for this failure.
  m_System.SetHostInterface(nullptr);
  EXPECT_FALSE(Grid().Setup(0, nullptr));
}

TEST_F(GridSetupTest, ValidityIsTheScenesAndCloseEndsIt) {
  TwoFloors();
  // Only one of the two nodes gets the limited interval, yet the validity of the whole grid must
  // shrink to it. The build time 50 lies inside.
  GetCOREInterface()->GetINodeByName("Lower")->GetObjectRef()->UpdateValidity(GEOM_CHANNEL, Interval(10, 90));
  ASSERT_TRUE(Grid().Setup(50, nullptr));
  EXPECT_EQ(Grid().GetValidity(), ORV_Interval(10, 90));
  // Both ends of the interval count as valid: 10 and 90 pass, 9 and 91 do not.
  for (auto [time, valid] : {std::pair{9, false}, {10, true}, {50, true}, {90, true}, {91, false}})
    EXPECT_EQ(Grid().IsValid(time), valid) << time;

  ORV_TraceContext from, hit;
  ASSERT_TRUE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
  // The counters have to be above zero before Close, or the zeros checked afterwards would prove
  // nothing.
  EXPECT_GT(Grid().GetIntersectionTests(), 0);
  Grid().Close();
  EXPECT_EQ(Grid().GetVoxelCount(), 0);
  EXPECT_EQ(Grid().GetObjectRefs().Count(), 0);
  EXPECT_FALSE(Grid().IsValid(50));  // the next query builds again
  EXPECT_EQ(Grid().GetRaysEvaluated(), 0);
  EXPECT_EQ(Grid().GetIntersectionTests(), 0);
  EXPECT_EQ(Grid().GetRayIntersections(), 0);
  EXPECT_EQ(Grid().GetLogText().Length(), 0);
  // The same ray hit a floor before Close. It is sent after the counters were checked, so it
  // cannot disturb them.
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
}

TEST_F(GridSetupTest, LogBlockAndEfficiency) {
  TwoFloors();
  // With a single voxel the figures are predictable: it lists both faces, none is empty, and a ray
  // that enters it tests exactly two faces.
  SetResolution(1, 1, 1);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  // Without rays the number of possible tests is zero, and the efficiency must come out as 0 and
  // not as a division by zero.
  EXPECT_EQ(Grid().GetEfficiency(), 0.0f);  // no rays yet
  // The log is compared byte for byte, so tabs, line ends and the spelling of each label are part
  // of the expectation.
  const std::string rule = "=================================================\r\n";
  const std::string head = "Ray-Trace Accelaration: Uniform Space Subdivision\r\n" + rule +
                           "Objects:\t\t\t2\r\nFaces:\t\t\t2\r\n"
                           "Width Subdivisions:\t\t1\r\nHeight Subdivisions:\t1\r\nDepth Subdivisions:\t\t1\r\n"
                           "Total Voxels:\t\t1\r\nEmpty Voxels:\t\t0\r\nMax Voxel Faces:\t\t2\r\n";
  // The efficiency line is absent while no ray has been evaluated; it appears in the second
  // comparison below.
  EXPECT_EQ(std::string(Grid().GetLogText().GetText()),
            head + "Rays Evaluated:\t\t0\r\nIntersection Tests:\t\t0\r\nRay Intersections:\t\t0\r\n" + rule);

  ORV_TraceContext from, hit;
  // Tests both faces, hits the upper one; the second ray misses the bounds.
  ASSERT_TRUE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, 1)), from, hit, nullptr));
  // A ray that misses the bounds still counts as evaluated, though it adds no tests.
  EXPECT_EQ(Grid().GetRaysEvaluated(), 2);
  EXPECT_EQ(Grid().GetIntersectionTests(), 2);
  EXPECT_EQ(Grid().GetRayIntersections(), 1);
  // Two rays against two faces make 4 possible tests. Only 2 were carried out, so half of the work
  // was saved.
  EXPECT_FLOAT_EQ(Grid().GetEfficiency(), 50.0f);
  EXPECT_EQ(std::string(Grid().GetLogText().GetText()),
            head +
                "Rays Evaluated:\t\t2\r\nIntersection Tests:\t\t2\r\nRay Intersections:\t\t1\r\n"
                "Acceleration Efficiency:\t50 % (2 Tests / 4 Possible)\r\n" +
                rule);
}

TEST_F(GridSetupTest, SetupShowsItsProgress) {
  TwoFloors();
  ORV_ScriptedViewFactory factory;
  // Progress views come from the scripted factory while this object lives. The factory is declared
  // first, so it is destroyed last.
  ORV_ScopedProgressViewFactory scoped(&factory);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  // Setup opens two progress views, one for each stage, and both must be closed again by the time
  // it returns.
  ASSERT_EQ(factory.m_Records.size(), 2u);
  for (const auto& record : factory.m_Records) {
    EXPECT_EQ(record->Text(ORV_IDC_PROGRESS_TITLE1), "Ray Trace Acceleration");
    EXPECT_FALSE(record->m_IsOpen);
    EXPECT_FALSE(record->m_Positions.empty());
  }
  EXPECT_EQ(factory.m_Records[0]->Text(ORV_IDC_PROGRESS_TITLE2), "Setting Up Uniform Spatial Subdivision");
  EXPECT_EQ(factory.m_Records[1]->Text(ORV_IDC_PROGRESS_TITLE2), "Preparing Environment For Acceleration");
  EXPECT_EQ(factory.m_Records[1]->m_Positions.back(), 100);
}

TEST(GridModuleTest, TypeNamesParametersAndWorker) {
  ORV_UniformGridModule module;
  EXPECT_EQ(module.GetType(), uint32_t(ORV_TYPE_RAYACCEL));
  EXPECT_EQ(module.GetClassID(), 0x6A171D72u);
  EXPECT_STREQ(module.GetName(), "Uniform Space Subdivision");
  EXPECT_STREQ(module.GetTypeName(), "Uniform Space Subdivision");
  for (uint32_t type : {6u, 4u, 0u}) EXPECT_TRUE(module.IsType(type)) << type;
  EXPECT_FALSE(module.IsType(5));
  EXPECT_TRUE(module.IsClassID(ORV_MODULE_CLASSID));
  EXPECT_EQ(module.m_XResolution, 20);
  EXPECT_EQ(module.m_YResolution, 20);
  EXPECT_EQ(module.m_ZResolution, 20);
  EXPECT_EQ(module.m_ObjectSpace, 1);

  ORV_Object* worker = module.CreateWorker();
  // CreateWorker returns a base pointer; the cast proves that the concrete type is the grid. The
  // test owns the worker and releases it through DeleteThis.
  auto* grid = dynamic_cast<ORV_UniformGrid*>(worker);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetType(), uint32_t(ORV_TYPE_RAYACCEL));
  EXPECT_EQ(grid->GetClassID(), 0x6A171D72u);
  EXPECT_TRUE(grid->IsClassID(ORV_RAYACCEL_CLASSID));
  EXPECT_STREQ(grid->GetName(), "UniformGrid");
  EXPECT_EQ(grid->GetLogText().Length(), 0);
  EXPECT_EQ(grid->GetEfficiency(), 0.0f);
  worker->DeleteThis();

  // The library's own grid module fills the ray-acceleration slot.
  ORV_Module* builtin = ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_RAYACCEL);
  ASSERT_NE(builtin, nullptr);
  EXPECT_STREQ(builtin->GetName(), "Uniform Space Subdivision");
}

TEST(GridModuleTest, ResolutionsTravelWithTheSceneFile) {
  ORV_UniformGridModule saved;
  // Three different values, none of them the default 20, so that swapped or skipped fields show up
  // after loading.
  saved.m_XResolution = 7;
  saved.m_YResolution = 300;
  saved.m_ZResolution = 1;
  ChunkWriter writer;
  // SaveScene writes only the contents; opening and closing the chunk around them is left to the
  // caller.
  writer.BeginChunk(0x5442);
  ASSERT_TRUE(saved.SaveScene(&writer));
  writer.EndChunk();
  const std::vector<uint8_t> bytes = writer.Bytes();
  ASSERT_EQ(bytes.size(), 6u + 12u);  // chunk header and three 4-byte values

  ORV_UniformGridModule loaded;
  ChunkReader reader(bytes);
  ASSERT_EQ(reader.OpenChunk(), IO_OK);
  ASSERT_TRUE(loaded.LoadScene(&reader));
  EXPECT_EQ(loaded.m_XResolution, 7);
  EXPECT_EQ(loaded.m_YResolution, 300);
  EXPECT_EQ(loaded.m_ZResolution, 1);

  // A chunk cut short loads nothing.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
  // Cutting 2 bytes leaves 16, of which 10 are content, so the length is patched from 12 to 10.
  // The chunk then opens normally and the load runs short inside the third value.
  cut[2] = uint8_t(cut.size() - 6);  // the content length, little-endian
  ORV_UniformGridModule untouched;
  ChunkReader shortReader(cut);
  ASSERT_EQ(shortReader.OpenChunk(), IO_OK);
  EXPECT_FALSE(untouched.LoadScene(&shortReader));
  // The first value, 7, is still complete in the cut chunk. Finding 20 here shows that nothing is
  // assigned until all three values have been read.
  EXPECT_EQ(untouched.m_XResolution, 20);
  EXPECT_EQ(untouched.m_ZResolution, 20);
}

TEST(GridModuleTest, ResolutionsTravelWithPresets) {
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("orv_grid_preset_" + std::to_string(getpid()) + ".cfg")).string();
  ORV_INIFile ini;
  ini.SetFileName(file.c_str());
  ini.SetSection("Fine");
  ORV_UniformGridModule saved;
  saved.m_XResolution = 64;
  saved.m_YResolution = 32;
  saved.m_ZResolution = 16;
  ASSERT_TRUE(saved.SavePreset(&ini));
  // The keys are read back by their literal names, so a change of spelling in the module, which
  // would orphan presets already saved, fails here.
  EXPECT_EQ(ini.ReadInt("UnfirmSpaceSubdivision_XResolution"), 64);
  EXPECT_EQ(ini.ReadInt("UnfirmSpaceSubdivision_YResolution"), 32);
  EXPECT_EQ(ini.ReadInt("UnfirmSpaceSubdivision_ZResolution"), 16);

  ORV_UniformGridModule loaded;
  EXPECT_TRUE(loaded.LoadPreset(&ini));
  EXPECT_EQ(loaded.m_XResolution, 64);
  EXPECT_EQ(loaded.m_YResolution, 32);
  EXPECT_EQ(loaded.m_ZResolution, 16);

  // A section without the keys leaves the resolutions as they are.
  ini.SetSection("Other");
  // Writing an unrelated key gives the section some content without the grid's keys. LoadPreset
  // still returns true, since missing keys are not an error.
  ini.WriteInt("Unrelated", 1);
  EXPECT_TRUE(loaded.LoadPreset(&ini));
  EXPECT_EQ(loaded.m_XResolution, 64);
  std::filesystem::remove(file);
}

}  // namespace
