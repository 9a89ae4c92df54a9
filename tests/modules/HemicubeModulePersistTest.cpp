// The hemicube module's resolution in presets and in its scene-file chunk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ORV_INIFile.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "modules/ORV_HemicubeModule.h"

namespace {

// Checks that a hemicube module's resolution survives being saved and loaded, once through an INI
// section and once through a binary chunk. The preset tests share a fixture whose INI object
// points at a temporary file. The scene tests build their bytes in memory, and OpenRecord must
// read the eight-byte head first so that LoadScene starts at the resolution. Both routes clamp
// values that are out of range, and keep the old resolution when the stored one cannot be read.
constexpr uint16_t kDistributionChunk = 0x5443;

class HemicubePresetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time off each other's
    // file.
    m_File =
        (std::filesystem::temp_directory_path() / ("orv_hemi_preset_" + std::to_string(getpid()) + ".cfg")).string();
    m_Ini.SetFileName(m_File.c_str());
    m_Ini.SetSection("Fine");
  }
  // A file that was never written is no error here: remove then just returns false.
  void TearDown() override { std::filesystem::remove(m_File); }

  std::string m_File;
  ORV_INIFile m_Ini;
};

TEST_F(HemicubePresetTest, RoundTrip) {
  ORV_HemicubeModule saved;
  saved.SetResolution(640);
  ASSERT_TRUE(saved.SavePreset(&m_Ini));
  // Reading the key directly pins its name; a round trip alone would still pass if saving and
  // loading both changed it.
  EXPECT_EQ(m_Ini.ReadInt("Hemicube_Resolution"), 640);

  ORV_HemicubeModule loaded;
  EXPECT_TRUE(loaded.LoadPreset(&m_Ini));
  EXPECT_EQ(loaded.m_Resolution, 640);
}

TEST_F(HemicubePresetTest, MissingOrUnreadableKeyLeavesTheResolution) {
  ORV_HemicubeModule module;
  module.SetResolution(123);
  // Puts something in the section, so that only the resolution key is absent.
  m_Ini.WriteInt("Unrelated", 1);
  EXPECT_TRUE(module.LoadPreset(&m_Ini));
  EXPECT_EQ(module.m_Resolution, 123);

  m_Ini.WriteString("Hemicube_Resolution", "fine");
  EXPECT_TRUE(module.LoadPreset(&m_Ini));
  EXPECT_EQ(module.m_Resolution, 123);

  EXPECT_FALSE(module.LoadPreset(nullptr));
  EXPECT_FALSE(module.SavePreset(nullptr));
}

TEST_F(HemicubePresetTest, LoadedValuesAreClamped) {
  struct Case {
    int32_t stored, expected;
  };
  // 10 and 2000 are the inclusive limits: 5 and -40 rise to 10, 50000 drops to 2000.
  for (Case c : {Case{5, 10}, Case{-40, 10}, Case{10, 10}, Case{2000, 2000}, Case{50000, 2000}}) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(m_Ini.WriteInt("Hemicube_Resolution", c.stored));
    ORV_HemicubeModule module;
    EXPECT_TRUE(module.LoadPreset(&m_Ini));
    EXPECT_EQ(module.m_Resolution, c.expected);
  }
}

// The module record as the scene file holds it: class identifier, kind, then
// what SaveScene writes.
std::vector<uint8_t> SaveRecord(ORV_HemicubeModule& module) {
  ChunkWriter writer;
  writer.BeginChunk(kDistributionChunk);
  const uint32_t head[2] = {module.GetClassID(), module.GetType()};
  uint32_t written = 0;
  writer.Write(head, sizeof(head), &written);
  // EXPECT rather than ASSERT, since ASSERT returns without a value and this function returns the
  // bytes.
  EXPECT_TRUE(module.SaveScene(&writer));
  writer.EndChunk();
  return writer.Bytes();
}

// Opens the record's chunk and reads past its head, as the scene loader does.
void OpenRecord(ChunkReader& reader) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(reader.OpenChunk(), IO_OK);
  ASSERT_EQ(reader.CurChunkID(), kDistributionChunk);
  uint32_t head[2] = {0, 0};
  uint32_t read = 0;
  ASSERT_EQ(reader.Read(head, sizeof(head), &read), IO_OK);
  // Literals pin the stored identifier and kind, so a changed constant fails here.
  EXPECT_EQ(head[0], 0x43060B41u);
  EXPECT_EQ(head[1], 5u);
}

TEST(HemicubeSceneTest, ChunkRoundTrip) {
  ORV_HemicubeModule saved;
  saved.SetResolution(777);
  const std::vector<uint8_t> bytes = SaveRecord(saved);
  ASSERT_EQ(bytes.size(), 6u + 8u + 4u);  // chunk header, record head, the resolution
  int32_t raw = 0;
  // The resolution starts after the 6-byte chunk header and the 8-byte head, at 14.
  std::memcpy(&raw, bytes.data() + 14, 4);
  EXPECT_EQ(raw, 777);

  ORV_HemicubeModule loaded;
  ChunkReader reader(bytes);
  OpenRecord(reader);
  EXPECT_TRUE(loaded.LoadScene(&reader));
  EXPECT_EQ(loaded.m_Resolution, 777);
}

TEST(HemicubeSceneTest, DamagedChunkChangesNothing) {
  ORV_HemicubeModule saved;
  saved.SetResolution(777);
  std::vector<uint8_t> bytes = SaveRecord(saved);
  // Cut the resolution to two bytes and make the header say so.
  bytes.resize(bytes.size() - 2);
  // 18 bytes were cut to 16, so the payload is now 10. That fits in the low byte of the size,
  // which follows the two-byte chunk identifier.
  bytes[2] = uint8_t(bytes.size() - 6);

  ORV_HemicubeModule module;
  // Differs from the saved 777, so a partly applied load would show.
  module.SetResolution(200);
  ChunkReader reader(bytes);
  OpenRecord(reader);
  EXPECT_FALSE(module.LoadScene(&reader));
  EXPECT_EQ(module.m_Resolution, 200);
  EXPECT_FALSE(module.LoadScene(nullptr));
  EXPECT_FALSE(module.SaveScene(nullptr));
}

TEST(HemicubeSceneTest, OutOfRangeChunkValueIsClamped) {
  ChunkWriter writer;
  writer.BeginChunk(kDistributionChunk);
  // Written by hand, so that -7 reaches the chunk without passing through a module's own setter.
  const int32_t record[3] = {int32_t(0x43060B41u), 5, -7};
  uint32_t written = 0;
  writer.Write(record, sizeof(record), &written);
  writer.EndChunk();

  ORV_HemicubeModule module;
  ChunkReader reader(writer.Bytes());
  OpenRecord(reader);
  EXPECT_TRUE(module.LoadScene(&reader));
  EXPECT_EQ(module.m_Resolution, ORV_HEMICUBE_PANELMINRESOLUTION);
}

}  // namespace
