// The system's settings in the host's scene file: every chunk written in its
// order and read back into another system, the flags' and empty lists' own
// rules, damaged chunks that cost only their own setting, and the string and
// name-list helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_SceneChunks.h"
#include "MAXSystem/Orv_SceneStrings.h"
#include "foundation/ORV_NameTable.h"
#include "host/ChunkIO.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/GenLight.h"
#include "host/NameTab.h"
#include "host/Notify.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_System.h"

namespace {

using Ids = std::vector<uint16_t>;

// A system with a distribution method and a ray accelerator of its own.
struct SceneSystem {
  // The modules are registered by address, so a SceneSystem has to stay where it was built for as
  // long as its system is used.
  SceneSystem() : grid(&system) {
    system.RegisterModule(&hemicube);
    system.RegisterModule(&grid);
  }
  // Requires the system's host interface to be an ORV_MAXInterface, because the cast's result is
  // dereferenced at once.
  ORV_MAXInterface& Host() { return *dynamic_cast<ORV_MAXInterface*>(system.GetHostInterface()); }
  std::vector<uint8_t> Saved() {
    // Announces a new file first. Without it, the rule of one set of chunks per save object could
    // leave a repeated save of the same system empty.
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    ChunkWriter w;
    Host().Save(&w);
    return w.Bytes();
  }
  // Reads every chunk as the global illumination light does, through one
  // new load object.
  IOResult LoadAll(const std::vector<uint8_t>& bytes) {
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
    ChunkReader r(bytes);
    IOResult result = IO_OK;
    // The loop ends at the first failing Load or when no chunk is left. Running out of chunks is
    // not an error: OpenChunk's result is dropped and the last Load's result is returned, IO_OK
    // for an empty file.
    while (result == IO_OK && r.OpenChunk() == IO_OK) {
      result = Host().Load(&r);
      r.CloseChunk();
    }
    return result;
  }

  // Declared before the modules: grid takes the system's address in its constructor, and members
  // are destroyed in reverse order, so the system outlives both modules.
  ORV_System system;
  ORV_HemicubeModule hemicube;
  ORV_UniformGridModule grid;
};

Ids TopChunks(const std::vector<uint8_t>& bytes) {
  ChunkReader r(bytes);
  Ids ids;
  // No content is read. Closing a chunk moves on to the next one at the same level, so the result
  // is the order in the file.
  while (r.OpenChunk() == IO_OK) {
    ids.push_back(r.CurChunkID());
    r.CloseChunk();
  }
  return ids;
}

// Every setting away from its default.
void SetEverything(ORV_System& s) {
  s.SetMaxSteps(321);
  s.SetStopConvergence(0.0123f);
  s.SetUseAmbience(true);
  s.SetEnableOrvane(true, false);
  s.SetUseConvergence(false);
  s.SetUseGamma(false);
  s.SetGamma(1.8f);
  s.SetExcludeParticles(false);
  s.SetPreviewUpdate(false);
  s.SetUpdateSteps(7);
  s.SetNormalizeOutput(true);
  s.SetSpecularLimit(9);
  s.SetSpecularSamples(4);
  s.SetDoSpecular(true);
  s.SetImportFile("/solutions/in.orv");
  s.SetImportSolution(true);
  s.SetExportFile("/solutions/out.orv");
  s.SetExportSolution(true);
  s.SetShowSourcePatch(false);
  s.SetOverlayWireframe(true);
  s.SetFrontShading(1);
  s.SetBackShading(2);
  s.SetShowSolution(false);
  s.SetMinSubdivisions(3);
  s.SetMaxSurfaceArea(55.5f);
  s.SetMinSurfaceArea(0.25f);
  s.SetAdaptiveTolerance(0.037f);
  s.SetUseMinSubs(true);
  s.SetUseMaxArea(true);
  s.SetDoAdaptiveMeshing(false);
  s.SetDoMeshing(true);
  s.SetAutoVertexColors(true);
  s.SetDistribution(1);
  s.SetUsePriorityList(false);
  s.SetUseOnlyPriority(true);
  s.m_PriorityList.Append(ORV_String("Lamp"));
  s.m_PriorityList.Append(ORV_String("Window"));
  // Only this list gets its mode switched on. The global exclude list keeps false, so a mode
  // stored for the wrong list would show after loading.
  s.m_PriorityList.m_Include = true;
  s.m_GlobalExclude.Append(ORV_String("Floor"));
  s.SetSpecularDecay(2);
  s.SetSpecularDirectOnly(false);
  s.SetAdaptiveDirectOnly(false);
  s.SetValidateGeometry(false);
  s.m_ReservedSceneFlag = true;
  // The opposite of the Orvane switch set above, so that mixing up the two flags on the way
  // through the file is noticed.
  s.SetEnableRadiosity(false);
}

// A chunk of the given identifier and content.
void Chunk(ChunkWriter& w, uint16_t id, const void* data, uint32_t size) {
  w.BeginChunk(id);
  uint32_t n = 0;
  // An empty payload may come with a null data pointer, so nothing is written and the chunk
  // consists of its header alone.
  if (size) w.Write(data, size, &n);
  w.EndChunk();
}

TEST(SceneChunksTest, EveryChunkIsWrittenInItsOrderAndReadBackBitForBit) {
  SceneSystem a;
  SetEverything(a.system);
  a.hemicube.SetResolution(77);
  // Three different values, so that axes swapped while reading would change the file the second
  // system writes.
  a.grid.m_XResolution = 11;
  a.grid.m_YResolution = 12;
  a.grid.m_ZResolution = 13;
  const std::vector<uint8_t> bytes = a.Saved();
  // The order is part of the format and does not ascend: 0x5445 follows 0x5414, and 0x5440 comes
  // before 0x5438. 0x5439 and 0x5600 are present only because SetEverything puts names into both
  // lists.
  EXPECT_EQ(TopChunks(bytes),
            (Ids{0x5401, 0x5402, 0x5403, 0x5404, 0x5405, 0x5406, 0x5407, 0x5408, 0x5410, 0x5411, 0x5412, 0x5413,
                 0x5414, 0x5445, 0x5700, 0x5901, 0x5902, 0x5903, 0x5904, 0x5422, 0x5423, 0x5424, 0x5425, 0x5426,
                 0x5429, 0x5430, 0x5431, 0x5432, 0x5433, 0x5434, 0x5435, 0x5436, 0x5437, 0x5440, 0x5438, 0x5444,
                 0x5439, 0x5600, 0x5442, 0x5443, 0x5453, 0x5454, 0x5446, 0x5447, 0x5448, 0x5450, 0x5451, 0x5452}));

  SceneSystem b;
  ASSERT_EQ(b.LoadAll(bytes), IO_OK);
  // Checked on its own because a damaged chunk is skipped while Load still answers IO_OK; the
  // result above would not reveal a lost setting.
  EXPECT_EQ(b.Host().SkippedChunks(), 0);
  EXPECT_EQ(b.system.m_MaxSteps, 321);
  EXPECT_FLOAT_EQ(b.system.m_StopConvergence, 0.0123f);
  EXPECT_TRUE(b.system.GetEnableOrvane());
  EXPECT_FALSE(b.system.GetEnableRadiosity());
  EXPECT_STREQ(b.system.m_ImportFile.GetText(), "/solutions/in.orv");
  EXPECT_TRUE(b.system.m_ExportSolution);
  ASSERT_EQ(b.system.m_PriorityList.Count(), 2);
  EXPECT_STREQ(b.system.m_PriorityList[1].GetText(), "Window");
  EXPECT_TRUE(b.system.m_PriorityList.m_Include);
  EXPECT_FALSE(b.system.m_GlobalExclude.m_Include);
  EXPECT_EQ(b.system.m_SpecularDecay, 2);
  EXPECT_EQ(b.hemicube.m_Resolution, 77);
  EXPECT_EQ(b.grid.m_ZResolution, 13);
  EXPECT_TRUE(b.system.m_ReservedSceneFlag);
  // StandardLights is written but never applied from a scene.
  EXPECT_TRUE(b.system.m_StandardLights);
  // The first load proves nothing here, since both systems held true. With false in the file, b
  // would change if the chunk were applied.
  a.system.SetStandardLights(false);
  EXPECT_EQ(b.LoadAll(a.Saved()), IO_OK);
  EXPECT_TRUE(b.system.m_StandardLights);
  // Back to the value b holds; otherwise the two files compared below would differ in this chunk.
  a.system.SetStandardLights(true);
  // Everything else comes back exactly: the second system writes the same file.
  EXPECT_EQ(b.Saved(), a.Saved());
}

TEST(SceneChunksTest, OneSetOfChunksPerSaveObjectAndNoneForOtherFiles) {
  SceneSystem a;
  BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
  ChunkWriter w;
  EXPECT_EQ(a.Host().Save(&w), IO_OK);
  const size_t once = w.Bytes().size();
  EXPECT_GT(once, 0u);
  EXPECT_EQ(a.Host().Save(&w), IO_OK);  // a second light in the same file
  EXPECT_EQ(w.Bytes().size(), once);
  ChunkWriter library(SAVE_KIND_HOLD);
  // A save object of another kind is no failure: the answer is IO_OK and nothing is written.
  EXPECT_EQ(a.Host().Save(&library), IO_OK);
  EXPECT_TRUE(library.Bytes().empty());
  // A new file announced by the host gets the chunks again.
  BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
  EXPECT_EQ(a.Host().Save(&w), IO_OK);
  // The writer still holds the first set, so a complete second one exactly doubles the size.
  EXPECT_EQ(w.Bytes().size(), 2 * once);
}

TEST(SceneChunksTest, EmptyListsAreNotWrittenAndKeepWhatTheSystemHeld) {
  SceneSystem a;
  const std::vector<uint8_t> bytes = a.Saved();
  const Ids ids = TopChunks(bytes);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x5439), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x5600), 0);
  SceneSystem b;
  // Names already in the loading system show the consequence of the missing chunks: a scene saved
  // with empty lists cannot clear the lists of the system that reads it.
  b.system.m_PriorityList.Append(ORV_String("Kept"));
  b.system.m_GlobalExclude.Append(ORV_String("AlsoKept"));
  ASSERT_EQ(b.LoadAll(bytes), IO_OK);
  ASSERT_EQ(b.system.m_PriorityList.Count(), 1);
  EXPECT_STREQ(b.system.m_PriorityList[0].GetText(), "Kept");
  EXPECT_EQ(b.system.m_GlobalExclude.Count(), 1);
}

TEST(SceneChunksTest, AFileNameReadAfterItsFlagSwitchesTheFlag) {
  SceneSystem a;
  a.system.SetImportFile("/solutions/in.orv");
  // Set after the name, so that the file holds a name together with a false flag. The flag is read
  // first and the name then turns it on, which is why b ends with true although false was saved.
  a.system.SetImportSolution(false);
  SceneSystem b;  // holds no import file name
  ASSERT_EQ(b.LoadAll(a.Saved()), IO_OK);
  EXPECT_TRUE(b.system.m_ImportSolution);
  EXPECT_STREQ(b.system.m_ImportFile.GetText(), "/solutions/in.orv");
}

TEST(SceneChunksTest, ANewSceneResetsTheSolutionOnceAndKeepsTheSettings) {
  SceneSystem a;
  const std::vector<uint8_t> bytes = a.Saved();
  SceneSystem b;
  // Both values differ from those after a reset, 0 and -1, so the reset can be seen.
  b.system.m_StepsDone = 40;
  b.system.m_SolutionFrame = 3;
  ASSERT_EQ(b.LoadAll(bytes), IO_OK);
  EXPECT_EQ(b.system.m_StepsDone, 0);
  EXPECT_EQ(b.system.m_SolutionFrame, -1);
  // Further chunks of the same load object do not reset again.
  ChunkReader r(bytes);
  BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  b.Host().Load(&r);
  r.CloseChunk();
  // Changed between two chunks of one load object: a second reset would bring it back to 0 instead
  // of leaving 5.
  b.system.m_StepsDone = 5;
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  b.Host().Load(&r);
  EXPECT_EQ(b.system.m_StepsDone, 5);
}

// A damaged or foreign chunk, then a good one.
struct DamagedCase {
  const char* what;
  uint16_t id;
  // The raw payload; in several cases its length alone is the damage.
  std::vector<uint8_t> content;
};

TEST(SceneChunksTest, ADamagedChunkKeepsItsSettingAndTheRestLoads) {
  const std::vector<DamagedCase> cases = {
      {"an int of two bytes", 0x5401, {7, 0}},
      {"an int of eight bytes", 0x5401, {7, 0, 0, 0, 1, 0, 0, 0}},
      {"an empty float", 0x5402, {}},
      {"a byte flag of four bytes", 0x5433, {1, 0, 0, 0}},
      {"a file name without its end", 0x5902, {'/', 't', 'm', 'p'}},
      {"a name list that ends early", 0x5439, {1, 0, 0, 0, 5, 0, 0, 0, 'A', 0}},
      {"a selection of four bytes", 0x5453, {1, 2, 3, 4}},
      {"a module record of three bytes", 0x5443, {1, 2, 3}},
      {"a module that is not registered", 0x5443, {0xef, 0xbe, 0xad, 0xde, 3, 0, 0, 0, 9, 9, 9, 9}},
      {"an unknown chunk", 0x7777, {1, 2, 3, 4}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    SceneSystem b;
    // Taken from the fresh system before loading, so the same checks serve every case, whichever
    // setting its chunk is aimed at.
    const int32_t steps = b.system.m_MaxSteps;
    const bool useMinSubs = b.system.m_UseMinSubs;
    const int32_t resolution = b.hemicube.m_Resolution;
    ChunkWriter w;
    Chunk(w, c.id, c.content.data(), uint32_t(c.content.size()));
    // Despite its name this is the payload of 0x5412, the update steps; the gamma value is the 2.5
    // in chunk 0x5408.
    const int32_t gamma = 0;
    const float good = 2.5f;
    Chunk(w, 0x5408, &good, 4);
    Chunk(w, 0x5412, &gamma, 4);  // a value the setter refuses: kept too
    // LoadAll stops at the first error, so IO_OK also means that the chunks after the damaged one
    // were reached.
    EXPECT_EQ(b.LoadAll(w.Bytes()), IO_OK);
    EXPECT_EQ(b.system.m_MaxSteps, steps);
    EXPECT_EQ(b.system.m_UseMinSubs, useMinSubs);
    EXPECT_EQ(b.system.m_PriorityList.Count(), 0);
    EXPECT_EQ(b.system.m_ImportFile.Length(), 0);
    EXPECT_EQ(b.hemicube.m_Resolution, resolution);
    EXPECT_FLOAT_EQ(b.system.m_Gamma, 2.5f);
    // The refused 0 leaves the default of 3. A refusal by the setter is not counted as a skipped
    // chunk either, as the count below shows.
    EXPECT_EQ(b.system.m_UpdateSteps, 3);
    // Chunks meant for someone else are passed over without being counted as damaged. Twelve bytes
    // identify the record of the unregistered module, the only case of that length; another case
    // of twelve bytes would be taken for foreign too.
    const bool foreign = c.id == 0x7777 || c.content.size() == 12;
    EXPECT_EQ(b.Host().SkippedChunks(), foreign ? 0 : 1);
  }
}

// ------------------------------------------------------------ strings

std::string LoadedString(const std::string& text) {
  ChunkWriter w;
  w.BeginChunk(1);
  // Success is 1 here, whereas Orv_SaveNameTableEx reports it as 0.
  EXPECT_EQ(Orv_SaveString(&w, ORV_String(text.c_str())), 1u);
  w.EndChunk();
  ChunkReader r(w.Bytes());
  EXPECT_EQ(r.OpenChunk(), IO_OK);
  // Starts with text, so that loading an empty string has to clear it.
  ORV_String back("unchanged");
  EXPECT_EQ(Orv_LoadString(&r, back), IO_OK);
  // The whole string must be consumed, or a value stored after it in the same chunk would be read
  // from the wrong place.
  EXPECT_EQ(r.BytesLeft(), 0u);
  return back.Length() ? back.GetText() : "";
}

TEST(SceneStringsTest, AStringKeepsAtMost255BytesNeverItsLengthModulo256) {
  EXPECT_EQ(LoadedString(""), "");
  EXPECT_EQ(LoadedString("Box01"), "Box01");
  // The length is stored in one byte. Merely cutting it to that byte would turn 300 into 44 and
  // 256 into 0; both must give 255, the longest length kept whole.
  const std::string long300(300, 'x');
  EXPECT_EQ(LoadedString(long300), std::string(255, 'x'));
  EXPECT_EQ(LoadedString(std::string(256, 'y')), std::string(255, 'y'));
  EXPECT_EQ(LoadedString(std::string(255, 'z')), std::string(255, 'z'));
}

TEST(SceneStringsTest, AStringThatEndsEarlyIsRefusedAndLeavesTheTextAlone) {
  ChunkWriter w;
  // The length byte promises ten characters and only three follow.
  const uint8_t bytes[] = {10, 'a', 'b', 'c'};
  Chunk(w, 1, bytes, sizeof bytes);
  ChunkReader r(w.Bytes());
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  ORV_String text("old");
  EXPECT_EQ(Orv_LoadString(&r, text), IO_ERROR);
  EXPECT_STREQ(text.GetText(), "old");
}

TEST(SceneStringsTest, NameTablesTravelWithAndWithoutTheirMode) {
  ORV_NameTable table;
  table.Append(ORV_String("A"));
  // Longer than a stored string can be: both forms of the list cut it to 255.
  table.Append(ORV_String(std::string(300, 'n').c_str()));
  table.m_Include = true;

  ChunkWriter w;
  w.BeginChunk(1);
  EXPECT_EQ(Orv_SaveNameTable(&w, table), uint32_t(IO_OK));
  w.EndChunk();
  w.BeginChunk(2);
  EXPECT_EQ(Orv_SaveNameTableEx(&w, table), 0u);
  w.EndChunk();
  ChunkReader r(w.Bytes());

  ORV_NameTable host;
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  EXPECT_EQ(Orv_LoadNameTable(&r, host), IO_OK);
  r.CloseChunk();
  ASSERT_EQ(host.Count(), 2);
  EXPECT_TRUE(host.m_Include);
  EXPECT_EQ(host[1].Length(), 255);

  ORV_NameTable ex;
  // Loading replaces the content: the count below is 2, not 3.
  ex.Append(ORV_String("replaced"));
  ASSERT_EQ(r.OpenChunk(), IO_OK);
  EXPECT_EQ(Orv_LoadNameTableEx(&r, ex), IO_OK);
  ASSERT_EQ(ex.Count(), 2);
  EXPECT_STREQ(ex[0].GetText(), "A");
  EXPECT_EQ(ex[1].Length(), 255);
  EXPECT_FALSE(ex.m_Include);  // the mode is not in this form
}

TEST(SceneStringsTest, AnExCountTheChunkCannotHoldIsRefusedBeforeAnyRoomIsMade) {
  // A negative count, one that would ask for an enormous table, and one just too large: a name
  // takes at least its length byte, so the two bytes after the count cannot hold three names.
  for (int32_t count : {-1, 1 << 30, 3}) {
    SCOPED_TRACE(count);
    ChunkWriter w;
    w.BeginChunk(1);
    uint32_t n = 0;
    w.Write(&count, 4, &n);
    const uint8_t one[] = {1, 'q'};
    w.Write(one, 2, &n);
    w.EndChunk();
    ChunkReader r(w.Bytes());
    ASSERT_EQ(r.OpenChunk(), IO_OK);
    ORV_NameTable table;
    // Must survive the refusal, even though the first name in the chunk, "q", is complete and
    // could have been read.
    table.Append(ORV_String("kept"));
    EXPECT_EQ(Orv_LoadNameTableEx(&r, table), IO_ERROR);
    ASSERT_EQ(table.Count(), 1);
    EXPECT_STREQ(table[0].GetText(), "kept");
  }
}

TEST(SceneStringsTest, TheHostListsFlagBitCarriesTheMode) {
  ORV_NameTable table;
  table.Append(ORV_String("One"));
  // An empty name is an entry like any other and must not be dropped in either direction.
  table.Append(ORV_String(""));
  NameTab names;
  names.AddName("stale");
  Orv_NameTableToMAXNameTab(table, names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_STREQ(names[0], "One");
  EXPECT_FALSE(names.TstFlag(NT_INCLUDE));
  table.m_Include = true;
  // Converts into the list filled above. The count of 2 read back from it below shows that the
  // earlier names were replaced here as well.
  Orv_NameTableToMAXNameTab(table, names);
  EXPECT_TRUE(names.TstFlag(NT_INCLUDE));

  ORV_NameTable back;
  back.Append(ORV_String("stale"));
  Orv_MAXNameTabToNameTable(names, back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_STREQ(back[0].GetText(), "One");
  EXPECT_TRUE(back.m_Include);
}

}  // namespace
