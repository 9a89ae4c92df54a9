// The solution-file workers and their manager: identities, filters, the
// choice of worker by extension, every message of the workers, the readers
// of the older versions and the search for a frame among several blocks.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "SolutionFileBuilder.h"
#include "SolutionTestUtil.h"
#include "files/ORV_Exporter.h"
#include "files/ORV_IOManager.h"
#include "files/ORV_Importer.h"

using namespace soltest;

namespace {

// Returned by value, so a test can still set a range or switch off the question before it passes
// the request to Open.
ORV_IOParams Request(ORV_System& system, const std::string& path) {
  ORV_IOParams params(&system);
  params.m_FileName = path.c_str();
  return params;
}

using Shown = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(SolutionWorkers, ModulesAndWorkersCarryTheirIdentities) {
  ORV_ImporterModule* im = Orv_GetImporterModule();
  ORV_ExporterModule* em = Orv_GetExporterModule();
  EXPECT_EQ(im->GetType(), 1u);
  EXPECT_EQ(em->GetType(), 2u);
  EXPECT_EQ(im->GetClassID(), 0x3AE43931u);
  EXPECT_EQ(em->GetClassID(), 0x4AE43931u);
  EXPECT_STREQ(im->GetName(), "ORV Environment");
  EXPECT_STREQ(em->GetTypeName(), "ORV Environment");
  // A module answers to further type numbers besides its own, but the importer must refuse 2, the
  // exporter's type; otherwise a search by type could pick the wrong module.
  EXPECT_TRUE(im->IsType(4) && im->IsType(0) && !im->IsType(2));
  EXPECT_TRUE(em->IsClassID(0x4F972A15u) && em->IsClassID(0x18A40899u) && !em->IsClassID(0x3AE43931u));
  // The casts give both entries one common type, which the braced list needs for its element type
  // to be deduced.
  for (ORV_Module* m : {static_cast<ORV_Module*>(im), static_cast<ORV_Module*>(em)}) {
    ORV_Object* w = m->CreateWorker();
    ASSERT_NE(w, nullptr);
    // Both workers report type 1, although the exporter's module is of type 2. The class ID, taken
    // over from the module, is what tells them apart.
    EXPECT_EQ(w->GetType(), 1u);
    EXPECT_EQ(w->GetClassID(), m->GetClassID());
    EXPECT_TRUE(w->IsClassID(0x3019207Au));
    EXPECT_STREQ(w->GetName(), "ORV Environment");
    ORV_IOWorker* io = dynamic_cast<ORV_IOWorker*>(w);
    ASSERT_NE(io, nullptr);
    EXPECT_FALSE(io->IsOpen());
    EXPECT_STREQ(io->GetFileDescription(), "Orvane Environment (*.ORV)");
    EXPECT_STREQ(io->GetFilePattern(), "*.ORV");
    EXPECT_TRUE(io->CheckExtension(".orv"));
    EXPECT_TRUE(io->CheckExtension(".ORV"));
    EXPECT_TRUE(io->CheckExtension(".Orv"));
    // The extension is passed with its dot, must match in full and may be in either case, so both
    // a shorter and a longer one fail.
    EXPECT_FALSE(io->CheckExtension(""));
    EXPECT_FALSE(io->CheckExtension(".or"));
    EXPECT_FALSE(io->CheckExtension(".orvx"));
    // Each worker belongs to the caller, who has to release it this way.
    w->DeleteThis();
  }
}

TEST(SolutionWorkers, ManagerBuildsFiltersAndChoosesByExtension) {
  SolutionSystem s;
  ORV_IOManager& m = *s.m_System.GetIOManager();
  // Each entry is a description and a pattern, both followed by a bar, and one more bar ends the
  // list. Only the import filter starts with an entry that joins all formats.
  EXPECT_STREQ(m.GetImportFilter().GetText(), "All Formats (*.ORV)|*.ORV|Orvane Environment (*.ORV)|*.ORV||");
  EXPECT_STREQ(m.GetExportFilter().GetText(), "Orvane Environment (*.ORV)|*.ORV||");
  // Without a system the filter is an empty string, not even the closing bar that a system without
  // modules gives below.
  EXPECT_EQ(ORV_IOManager(nullptr).GetImportFilter().Length(), 0);

  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"room.orv", true},
               {"C:\\scenes\\room.ORV", true},
               {"/tmp/a.b/room.Orv", true},
               {"room", false},
               {"room.or", false},
               {"room.orv.bak", false},
               {"", false},
               {"/tmp/dir.orv/room", false}};
  // Only what follows the last dot of the file name itself counts: room.orv.bak is refused for its
  // last part, and /tmp/dir.orv/room because its dot belongs to a directory. The path need not
  // exist, since the choice goes by name alone.
  for (const Case& c : cases) {
    for (bool exporter : {false, true}) {
      ORV_IOWorker* w = exporter ? m.CreateExport(c.name) : m.CreateImport(c.name);
      EXPECT_EQ(w != nullptr, c.accepted) << c.name;
      // A refused name yields null and leaves nothing to check or release.
      if (!w) continue;
      EXPECT_EQ(w->GetClassID(), exporter ? 0x4AE43931u : 0x3AE43931u);
      w->DeleteThis();
    }
  }
  // Without registered modules nothing is accepted.
  ORV_System bare;
  EXPECT_EQ(bare.GetIOManager()->CreateImport("room.orv"), nullptr);
  EXPECT_STREQ(bare.GetIOManager()->GetExportFilter().GetText(), "|");
}

TEST(SolutionWorkers, ExporterMessages) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("old.orv");
  cbtest::WriteAll(path, {'o', 'l', 'd'});
  {
    Messages msgs;
    ORV_Exporter e;
    EXPECT_FALSE(e.Open(Request(s.m_System, "")));
    EXPECT_EQ(msgs.Shown(), (Shown{{"Not Exporting: file name was not provided.", "Orvane Exporter Problem"}}));
    // The box belongs to the host's root window, so it appears in front of the host's own
    // interface.
    EXPECT_EQ(msgs.Last().owner, s.m_Host->m_Root);
  }
  {
    Messages msgs({ORV_IDNO});
    ORV_Exporter e;
    EXPECT_FALSE(e.Open(Request(s.m_System, path)));
    EXPECT_FALSE(e.IsOpen());
    // The worker shows the question and nothing after a No. The report that saving failed comes
    // from SaveSolution, not from here.
    EXPECT_EQ(msgs.Shown(),
              (Shown{{path + " already exists.\nDo you still want to continue exporting?", "Orvane Exporter"}}));
    EXPECT_EQ(msgs.Last().style & ORV_MB_BUTTONMASK, static_cast<unsigned>(ORV_MB_YESNO));
    EXPECT_EQ(cbtest::ReadAll(path), (cbtest::Bytes{'o', 'l', 'd'}));
  }
  {
    Messages msgs({ORV_IDYES});
    ORV_Exporter e;
    EXPECT_TRUE(e.Open(Request(s.m_System, path)));
    // Up to Close the output is kept away from the named file, which is what lets an interrupted
    // export leave the earlier one whole.
    EXPECT_EQ(cbtest::ReadAll(path), (cbtest::Bytes{'o', 'l', 'd'})) << "replaced only when closed";
    EXPECT_TRUE(e.Close());
    // Longer than the three old bytes although no frame was written, since the file still has its
    // header.
    EXPECT_EQ(cbtest::ReadAll(path).size() > 3, true);
    EXPECT_EQ(msgs.Count(), 1u);
  }
  {
    // A caller that had the user name the file asks nothing.
    Messages msgs;
    ORV_Exporter e;
    ORV_IOParams request = Request(s.m_System, path);
    request.m_AskBeforeReplacing = false;
    // Puts the three bytes back, because the block before replaced them; without this the size
    // check at the end would prove nothing.
    cbtest::WriteAll(path, {'o', 'l', 'd'});
    EXPECT_TRUE(e.Open(request));
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_TRUE(e.Close());
    EXPECT_GT(cbtest::ReadAll(path).size(), 3u);
  }
  {
    Messages msgs;
    ORV_Exporter e;
    const std::string bad = dir.File("no/such/dir/room.orv");
    EXPECT_FALSE(e.Open(Request(s.m_System, bad)));
    // The directory does not exist, so there is no earlier file to ask about and the failure to
    // open is the only message.
    EXPECT_EQ(msgs.Shown(), (Shown{{"Could not open file " + bad + " for exporting.", "Exporter Problem"}}));
  }
}

TEST(SolutionWorkers, ImporterMessages) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  s.m_System.m_Convergence = 0.5f;
  // A value no input here stores, so the check in the loop shows that a refused file leaves the
  // system's progress alone.
  s.m_System.m_StepsDone = 3;
  const Triangle t;
  // A file that cannot be opened, or whose version lies just outside the readable 113 to 117,
  // brings a message. One that is a block file but lacks a needed part only makes Open return
  // false, without a word.
  struct Case {
    const char* what;
    cbtest::Bytes bytes;  // empty: no file at all
    // An @ in a text stands for the path, which is known only once the loop has made it.
    Shown shown;
  } cases[] = {
      {"missing", {}, {{"Could not open file @ for importing.", "Importer Problem"}}},
      {"not a block file",
       {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'},
       {{"Could not open file @ for importing.", "Importer Problem"}}},
      {"version 112",
       SolutionFile(112, {TriangleRecord(t, 112)}),
       {{"The version of the ORV file is not supported.", "Importer Problem"}}},
      {"version 118",
       SolutionFile(118, {TriangleRecord(t, 117)}),
       {{"The version of the ORV file is not supported.", "Importer Problem"}}},
      {"no header", cbtest::File(117, cbtest::Block("OSYS", {})), {}},
      {"no settings", cbtest::File(117, cbtest::Block("OHDR", cbtest::RawChunk(cbtest::Ints({0, 0})))), {}},
      {"view missing in 114", cbtest::File(114, Header(113, 0, 0)), {}},
      {"progress missing in 115", cbtest::File(115, Header(114, 0, 0)), {}},
      {"header cut short", cbtest::File(117, cbtest::Block("OHDR", cbtest::RawChunk(cbtest::Ints({0})))), {}},
  };
  int n = 0;
  // Not const, because the loop writes the real path into the expected texts.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File(("in" + std::to_string(n++) + ".orv").c_str());
    // For the first case nothing is written, so its path names no file.
    if (!c.bytes.empty()) cbtest::WriteAll(path, c.bytes);
    for (auto& [text, caption] : c.shown)
      if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, path);
    Messages msgs;
    ORV_Importer importer;
    EXPECT_FALSE(importer.Open(Request(s.m_System, path)));
    EXPECT_FALSE(importer.IsOpen());
    EXPECT_EQ(importer.m_EnvironmentStart, 0);
    EXPECT_EQ(msgs.Shown(), c.shown);
    EXPECT_EQ(s.m_System.m_StepsDone, 3);
  }
  Messages msgs;
  ORV_Importer importer;
  // The importer refuses an empty name in silence, unlike the exporter, which reports it.
  EXPECT_FALSE(importer.Open(Request(s.m_System, "")));
  EXPECT_EQ(msgs.Count(), 0u);
}

// Writes the same triangle in each readable version and checks what that version adds: progress
// and light totals from 115, smoothing groups from 116 and vertex colours from 117. Fields that a
// version lacks must keep their earlier or default value.
TEST(SolutionWorkers, OlderVersionsReadTheirOwnLayouts) {
  cbtest::ScratchDir dir;
  for (uint32_t version : {113u, 114u, 115u, 116u, 117u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    SolutionSystem s;
    s.m_System.m_Convergence = 0.5f;
    s.m_System.m_StepsDone = 3;
    const std::string path = dir.File(("v" + std::to_string(version) + ".orv").c_str());
    Triangle t;
    // Frame 3 is tick 480 and lies in this interval, though outside the header's range of 4 to 9.
    // It can be read all the same, because the interval of the block decides.
    t.start = -5;
    t.end = 10000;
    cbtest::WriteAll(path, SolutionFile(version, {TriangleRecord(t, version)}, 4, 9));
    ORV_Importer importer;
    ASSERT_TRUE(importer.Open(Request(s.m_System, path)));
    EXPECT_EQ(importer.GetParams().m_FirstFrame, 4);
    EXPECT_EQ(importer.GetParams().m_LastFrame, 9);
    // The progress block exists from 115 on; older files leave the values.
    EXPECT_EQ(s.m_System.m_Convergence, version >= 115 ? 0.25f : 0.5f);
    EXPECT_EQ(s.m_System.m_StepsDone, version >= 115 ? 42 : 3);

    ORV_Environment env(&s.m_System);
    // Set to values the file does not contain, so it can be seen whether the reader wrote these
    // fields or left them alone.
    env.m_TotalUnshot = -1.0f;
    env.m_Ambient = ORV_Color3(7, 7, 7);
    ASSERT_TRUE(importer.ReadFrame(3, &env));
    EXPECT_EQ(env.m_TotalUnshot, version >= 115 ? 2.5f : -1.0f);
    EXPECT_EQ(env.m_Ambient, version >= 115 ? ORV_Color3(0.1f, 0.2f, 0.3f) : ORV_Color3(7, 7, 7));
    EXPECT_EQ(env.m_Flags, ORV_CRITERIA_MINSUBDIVISIONS | ORV_CRITERIA_MAXGRADIENT);
    EXPECT_EQ(env.m_MaxIntensity, 0.75f);
    ASSERT_EQ(env.NumInstances(), 1);
    EXPECT_EQ(env.NumSurfaces(), 1);
    EXPECT_EQ(env.NumPatches(), 1);
    EXPECT_EQ(env.NumElements(), 1);
    EXPECT_EQ(env.NumVertices(), 3);
    EXPECT_EQ(env.NumEdges(), 3);
    const ORV_Instance* in = env.m_Instances[0];
    EXPECT_TRUE(in->m_Name.Compare("Tri"));
    EXPECT_EQ(in->m_Reserved, 99u);
    EXPECT_TRUE(in->m_WorldToObject.IsIdentity());
    const ORV_Surface* sf = in->m_Surfaces[0];
    EXPECT_EQ(sf->m_SmoothGroup, version >= 116 ? 16u : 0u);
    EXPECT_EQ(sf->m_MaterialID, 5u);
    EXPECT_EQ(sf->m_Param, 7u);
    EXPECT_TRUE(sf->m_Exclusion.m_Include);
    ASSERT_EQ(sf->m_Exclusion.Count(), 1);
    EXPECT_TRUE(sf->m_Exclusion[0].Compare("Omni00"));
    EXPECT_EQ(sf->m_BaseVertexCount, 3);
    for (int i = 0; i < 3; ++i) {
      const ORV_Vertex* v = sf->m_Vertices[i];
      // The red part is 0.25, 0.5 and 0.75 for the three vertices, so a wrong vertex order would
      // show.
      EXPECT_EQ(v->m_Exitance, ORV_Color3(0.25f * (i + 1), 0.5f, 1.0f));
      if (version >= 117)
        EXPECT_TRUE(v->m_Color == Orv_PackColor(ORV_Color3(0.5f, 0.25f, 0.125f)));
      else
        EXPECT_TRUE(v->m_Color == ORV_PackedColor());
      // In a lone triangle every vertex touches two of the three edges.
      EXPECT_EQ(v->m_Edges.Count(), 2) << "leaf edges rebuilt, stored list ignored";
    }
    // The discarded colours of older patches and elements are passed over.
    const ORV_Patch* p = in->m_Patches[0];
    EXPECT_EQ(p->m_Surface, sf);
    EXPECT_EQ(p->m_Unshot, ORV_Color3(3, 2, 1));
    EXPECT_EQ(p->m_Area, 8.0f);
    EXPECT_TRUE(p->m_Reflectance == Orv_PackColor(ORV_Color3(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(p->m_State, 1);
    ASSERT_EQ(p->m_Elements.Count(), 1);
    const ORV_Element* e = p->m_Elements[0];
    EXPECT_EQ(e->m_Area, 8.0f);
    EXPECT_EQ(e->m_Vertex[2], sf->m_Vertices[2]);
    EXPECT_EQ(e->m_Partner, nullptr);
    // There is one element, so each edge borders just that one.
    for (const ORV_Edge* edge : sf->m_Edges) EXPECT_EQ(edge->m_Elements.Count(), 1);
    // The check returns a list of the rules it found broken, so an empty list means the rebuilt
    // links agree with one another.
    EXPECT_EQ(orv_test::CheckInvariants(env, true), std::vector<std::string>{});
  }
}

TEST(SolutionWorkers, ReadFrameFindsTheBlockWhoseIntervalHoldsTheFrame) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("anim.orv");
  // Three frames at 160 ticks a frame, written through the exporter.
  {
    ORV_Exporter exporter;
    ORV_IOParams params = Request(s.m_System, path);
    // With the range switched on, the header gets a first and last frame of 0 and 2, which the
    // importer reports below.
    params.m_UseRange = true;
    params.m_LastFrame = 2;
    ASSERT_TRUE(exporter.Open(params));
    for (int frame = 0; frame < 3; ++frame) {
      ORV_Environment env(&s.m_System);
      orv_test::AddInstance(env, orv_test::TriangleMesh(1.0f + frame));
      // The intervals are 0 to 159, 160 to 319 and 320 to 479. They leave no gap and do not
      // overlap, so each frame belongs to exactly one block.
      env.m_Interval.Set(frame * 160, frame * 160 + 159);
      env.m_Time = frame * 160;
      ASSERT_TRUE(exporter.WriteFrame(frame, &env));
    }
    // The file is not in place before Close, so the importer could not open it earlier.
    ASSERT_TRUE(exporter.Close());
  }
  ORV_Importer importer;
  ASSERT_TRUE(importer.Open(Request(s.m_System, path)));
  EXPECT_EQ(importer.GetParams().m_FirstFrame, 0);
  EXPECT_EQ(importer.GetParams().m_LastFrame, 2);
  ORV_Environment env(&s.m_System);
  // Goes backwards as well as forwards, and comes back to frame 2, so the search must not depend
  // on where the previous read stopped.
  for (int frame : {2, 0, 1, 2}) {
    ASSERT_TRUE(importer.ReadFrame(frame, &env)) << frame;
    EXPECT_EQ(env.m_Time, frame * 160);
    // The legs are 1, 2 and 3 long, giving areas of 0.5, 2 and 4.5; the area therefore tells which
    // block was read.
    EXPECT_EQ(env.m_Instances[0]->m_Patches[0]->m_Area, 0.5f * (1.0f + frame) * (1.0f + frame));
  }
  // No block covers frame 3: the environment stays as it was, silently.
  Messages msgs;
  // Frame 3 is tick 480, one past the end of the last interval.
  EXPECT_FALSE(importer.ReadFrame(3, &env));
  // Still the time of frame 2, the last one read.
  EXPECT_EQ(env.m_Time, 320);
  EXPECT_EQ(env.NumInstances(), 1);
  EXPECT_EQ(msgs.Count(), 0u);

  // The host finds the scene changed: the environment is emptied.
  s.m_Host->m_Validate = ORV_ENV_REBUILD;
  // Here a block does match, but the host rejects what was read. Unlike the case above, the
  // environment is lost and the user is told.
  EXPECT_FALSE(importer.ReadFrame(1, &env));
  EXPECT_EQ(env.NumInstances(), 0);
  EXPECT_EQ(env.NumVertices(), 0);
  EXPECT_EQ(msgs.Shown(), (Shown{{"The file doesn't have a valid environment for this frame.", "ORV Importer"}}));
  EXPECT_EQ(msgs.Last().owner, s.m_Host->m_Root);
}

TEST(SolutionWorkers, UnlimitedIntervalMatchesEveryFrameWithTheFirstBlock) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  const std::string path = dir.File("still.orv");
  Triangle first, second;
  first.start = ORV_ENV_INTERVALSTART;
  first.end = ORV_ENV_INTERVALEND;
  // Tick 0 lies in both intervals, so reading frame 0 shows that the first block in the file wins.
  second.start = 0;
  second.end = 0;
  // The corners are turned round by one place as a mark: a patch read from the second block would
  // begin at vertex 1, one from the first at vertex 0.
  second.patchCorner[0] = 1;
  second.patchCorner[1] = 2;
  second.patchCorner[2] = 0;
  cbtest::WriteAll(path, SolutionFile(117, {TriangleRecord(first, 117), TriangleRecord(second, 117)}));
  ORV_Importer importer;
  ASSERT_TRUE(importer.Open(Request(s.m_System, path)));
  ORV_Environment env(&s.m_System);
  ASSERT_TRUE(importer.ReadFrame(0, &env));
  EXPECT_EQ(env.m_Instances[0]->m_Patches[0]->m_Vertex[0], env.m_Instances[0]->m_Surfaces[0]->m_Vertices[0]);
  // Tick -960000 is far outside the second block's interval, so only the unlimited one can match.
  ASSERT_TRUE(importer.ReadFrame(-6000, &env));
}
