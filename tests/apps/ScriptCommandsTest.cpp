// The eight script commands on the shared system of a command-line session
// over the Cornell box: each command's effect on the system and the scene,
// and the argument-count error that leaves everything as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "MAXSystem/ORV_VertexColorMod.h"
#include "apps/orvane/ORV_AppSession.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "host/IDerivedObject.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/MacroScript.h"
#include "host/Modifier.h"
#include "host/ScriptPrimitive.h"
#include "platform/Orv_FileDialog.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_TextWindow.h"
#include "system/ORV_System.h"
#include "tests/apps/ORV_AppTestSupport.h"

namespace {

// Both the argument test and the macro test go by this list, so a command added to the shipped
// macros has to be added here too. The order is free, as the macro test sorts.
const char* const kCommands[] = {"orvaneReset",        "orvaneResetKeepMesh",      "orvaneLoadSolution",
                                 "orvaneSaveSolution", "orvaneUpdateVertexColors", "orvaneRemVertexColors",
                                 "orvaneAbout",        "orvaneSystemLog"};

// Each test starts from a solved scene in a session of its own, with an empty folder for its
// files. The settings must be in place before Solve, and a failed assertion in SetUp keeps the
// test body from running.
class ScriptCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = orv_app_test::MakeFolder();
    std::string error;
    ASSERT_TRUE(m_Session.LoadScene("", error)) << error;
    ORV_CalcOptions calc;
    calc.steps = 20;
    m_Session.ApplyProgramDefaults(true);
    ASSERT_TRUE(m_Session.ApplySettings(calc, error)) << error;
    ASSERT_TRUE(m_Session.Solve(error)) << error;
  }
  void TearDown() override { orv_app_test::RemoveFolder(m_Folder); }

  ORV_System& System() { return m_Session.System(); }
  // Calls a command by name with a number of arguments but no values. An unknown name is recorded
  // as a failure and gives -1, which can't be mistaken for the 0 that the tests expect. An
  // argument-count error passes through to the caller.
  double Run(const char* name, int args = 0) {
    const Primitive* p = FindScriptPrimitive(name);
    EXPECT_NE(p, nullptr) << name;
    return p ? p->Call(args) : -1.0;
  }
  // The light at every vertex of the solution.
  std::vector<float> Exitance() {
    // Three floats per vertex, in the order of instances, surfaces and vertices. Two lists are
    // therefore equal only if the mesh has kept its order as well as its light.
    std::vector<float> out;
    for (const ORV_Instance* instance : System().GetEnvironment()->m_Instances)
      for (const ORV_Surface* surface : instance->m_Surfaces)
        for (const ORV_Vertex* v : surface->m_Vertices)
          out.insert(out.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
    return out;
  }
  static float Sum(const std::vector<float>& values) {
    float s = 0.0f;
    for (float v : values) s += v;
    return s;
  }
  // Vertex-colour modifiers on the scene's geometry nodes.
  static int ColorMods() {
    int n = 0;
    Interface* ip = GetCOREInterface();
    for (int i = 0; i < ip->GetRootNode()->NumberOfChildren(); ++i) {
      INode* node = ip->GetRootNode()->GetChildNode(i);
      // A node's object can be a chain of derived objects, each with its own modifiers, so the
      // loop goes down until it meets a plain object or null.
      for (Object* o = node->GetObjectRef(); o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID;) {
        auto* d = static_cast<IDerivedObject*>(o);
        // The comparison adds 1 for a match and 0 otherwise.
        for (int m = 0; m < d->NumModifiers(); ++m) n += d->GetModifier(m)->ClassID() == ORV_VERTEXCOLORMODCLASSID;
        o = d->GetObjRef();
      }
    }
    return n;
  }

  ORV_AppSession m_Session{ORV_AppCommonOptions{true, false}};
  std::string m_Folder;
};

TEST_F(ScriptCommandsTest, EveryCommandExistsAndRefusesArgumentsBeforeActing) {
  // The recorder is declared before the scoped object that installs it, so it is destroyed after
  // it and is never left installed once gone.
  ORV_RecordingTextWindows windows;
  ORV_ScopedTextWindows presenter(&windows);
  // The dialog has an answer ready, so a command that went ahead in spite of the error could leave
  // a request, a file or both for the checks at the end.
  ORV_ScriptedFileDialogs files({m_Folder + "/never.orv"});
  ORV_ScopedFileDialogResponder chooser(&files);
  const std::vector<float> before = Exitance();
  ASSERT_GT(Sum(before), 0.0f);
  for (const char* name : kCommands) {
    for (int got : {1, 3}) {
      SCOPED_TRACE(std::string(name) + " with " + std::to_string(got));
      try {
        Run(name, got);
        // Reached only when the call returned without throwing.
        ADD_FAILURE() << "no argument-count error";
      } catch (const ArgCountError& e) {
        EXPECT_EQ(e.Function(), name);
        EXPECT_EQ(e.Wanted(), 0);
        EXPECT_EQ(e.Got(), got);
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
      }
    }
  }
  // Nothing may have happened before the errors: the same light, no modifiers, no dialogs, no
  // windows and no files.
  EXPECT_EQ(Exitance(), before);
  EXPECT_EQ(ColorMods(), 0);
  EXPECT_TRUE(files.Requests().empty());
  EXPECT_TRUE(windows.Openings().empty());
  EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
}

// This needs no session, since it only looks commands up and doesn't call them.
TEST(ScriptMacros, EveryShippedMacroRunsACommandThatExists) {
  std::vector<MacroButton> macros;
  std::string error;
  ASSERT_TRUE(ReadMacroScript(ORV_MACRO_SCRIPT_FILE, macros, error)) << error;
  std::vector<std::string> bodies;
  for (const MacroButton& macro : macros) {
    EXPECT_NE(FindScriptPrimitive(macro.body), nullptr) << macro.name << ": " << macro.body;
    bodies.push_back(macro.body);
  }
  std::sort(bodies.begin(), bodies.end());
  std::vector<std::string> commands(std::begin(kCommands), std::end(kCommands));
  std::sort(commands.begin(), commands.end());
  // Comparing sorted lists demands exactly one macro for each command: a missing, extra or
  // repeated one makes them differ.
  EXPECT_EQ(bodies, commands);
}

TEST_F(ScriptCommandsTest, ResetForgetsTheEnvironmentAndKeepMeshClearsOnlyTheLight) {
  const int vertices = System().GetEnvironment()->NumVertices();
  ASSERT_GT(vertices, 0);
  // The milder reset has to come first, because the full one leaves no vertices to compare.
  EXPECT_EQ(Run("orvaneResetKeepMesh"), 0.0);
  EXPECT_EQ(System().GetEnvironment()->NumVertices(), vertices);
  EXPECT_EQ(Sum(Exitance()), 0.0f);
  EXPECT_EQ(System().m_StepsDone, 0);
  EXPECT_EQ(Run("orvaneReset"), 0.0);
  EXPECT_EQ(System().GetEnvironment()->NumInstances(), 0);
  EXPECT_EQ(System().m_StepsDone, 0);
}

TEST_F(ScriptCommandsTest, SaveAndLoadGoThroughTheFileDialogAndKeepTheLight) {
  const std::string file = m_Folder + "/box.orv";
  System().SetExportFile("start.orv");
  // The answers are used up in order, the first by the save and the second by the load.
  ORV_ScriptedFileDialogs files({file, file});
  ORV_ScopedFileDialogResponder chooser(&files);
  const std::vector<float> solved = Exitance();
  EXPECT_EQ(Run("orvaneSaveSolution"), 0.0);
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_TRUE(files.Requests()[0].save);
  // The export file's name is what the dialog offers at first, which is why it is set above.
  EXPECT_EQ(files.Requests()[0].initialFile, "start.orv");
  ASSERT_FALSE(files.Requests()[0].filters.empty());
  EXPECT_EQ(files.Requests()[0].filters[0].patterns, std::vector<std::string>{"*.ORV"});
  // The chosen file is used once: the export file stays.
  EXPECT_STREQ(System().m_ExportFile.GetText(), "start.orv");

  // The reset empties the environment, so the light found after the load can only have come from
  // the file.
  Run("orvaneReset");
  EXPECT_EQ(Run("orvaneLoadSolution"), 0.0);
  ASSERT_EQ(files.Requests().size(), 2u);
  EXPECT_FALSE(files.Requests()[1].save);
  // The comparison is exact, without a tolerance: saving and loading must keep each float and the
  // order of the vertices.
  EXPECT_EQ(Exitance(), solved);
}

TEST_F(ScriptCommandsTest, LoadChangesNothingWhenCancelledOrWhenTheResetIsDeclined) {
  const std::string file = m_Folder + "/box.orv";
  std::string error;
  // Saved through the session and not the command, so both scripted dialog answers remain for the
  // loads.
  ASSERT_TRUE(m_Session.SaveSolution(file, error)) << error;
  // The light is cleared while the file holds a lit solution, so a load that went through would
  // show as a sum above 0.
  Run("orvaneResetKeepMesh");
  ORV_ScriptedResponder no({ORV_IDNO});
  ORV_ScopedResponder responder(&no);
  // The empty answer stands for a cancelled dialog; the second one picks the file and gets as far
  // as the question.
  ORV_ScriptedFileDialogs files({"", file});
  ORV_ScopedFileDialogResponder chooser(&files);
  EXPECT_EQ(Run("orvaneLoadSolution"), 0.0);  // cancelled
  // The question comes after the choice of a file, so a cancelled dialog must not raise it.
  EXPECT_TRUE(no.Messages().empty());
  EXPECT_EQ(Run("orvaneLoadSolution"), 0.0);  // No to the reset question
  ASSERT_EQ(no.Messages().size(), 1u);
  EXPECT_NE(no.Messages()[0].text.find("reset the current radiosity solution"), std::string::npos);
  EXPECT_EQ(Sum(Exitance()), 0.0f);
}

TEST_F(ScriptCommandsTest, VertexColoursAreAppliedAtTheHostsTimeAndRemoved) {
  EXPECT_EQ(ColorMods(), 0);
  EXPECT_EQ(Run("orvaneUpdateVertexColors"), 0.0);
  // The count is kept because a second application, after removal and at another time, must give
  // the same number.
  const int applied = ColorMods();
  EXPECT_GE(applied, 7);  // the walls, the blocks and the lamp
  EXPECT_EQ(Run("orvaneRemVertexColors"), 0.0);
  EXPECT_EQ(ColorMods(), 0);
  // Once the host's time has moved on, the colours are for that time (the
  // box does not move, so the solution still holds there).
  GetCOREInterface()->SetTime(GetCOREInterface()->GetTicksPerFrame() * 5);
  // The system follows the host's time by itself; the test makes no call to pass it on.
  EXPECT_EQ(System().GetSystemTime(), GetCOREInterface()->GetTicksPerFrame() * 5);
  EXPECT_EQ(Run("orvaneUpdateVertexColors"), 0.0);
  EXPECT_EQ(ColorMods(), applied);
}

TEST_F(ScriptCommandsTest, AboutAndSystemLogOpenTheirWindows) {
  ORV_RecordingTextWindows windows;
  ORV_ScopedTextWindows presenter(&windows);
  EXPECT_EQ(Run("orvaneSystemLog"), 0.0);
  EXPECT_TRUE(System().GetInfoWindow()->IsOpen());
  const auto log = windows.OpenWindows().find(ORV_InfoWindow::ORV_CAPTION);
  ASSERT_NE(log, windows.OpenWindows().end());
  EXPECT_NE(log->second.find("Steps"), std::string::npos) << log->second;
  // An open log window follows the next log.
  Run("orvaneReset");
  // The log is written anew while the window is open, and the window must then show the same text
  // as the system holds.
  System().UpdateSystemLog();
  EXPECT_EQ(windows.OpenWindows().at(ORV_InfoWindow::ORV_CAPTION), System().m_LogText.GetText());
  Run("orvaneSystemLog");  // already open: not opened again

  EXPECT_EQ(Run("orvaneAbout"), 0.0);
  EXPECT_EQ(Run("orvaneAbout"), 0.0);  // replaces the box
  EXPECT_TRUE(System().GetAboutDlg()->IsShown());
  // The two log commands opened one window, while each About command opened its own, which makes
  // three openings in this order.
  EXPECT_EQ(windows.Openings(), (std::vector<std::string>{ORV_InfoWindow::ORV_CAPTION, ORV_AboutDlg::ORV_CAPTION,
                                                          ORV_AboutDlg::ORV_CAPTION}));
  // Both windows are closed through their owners, and the recorder must see them go.
  System().GetInfoWindow()->Close();
  System().GetAboutDlg()->Hide();
  EXPECT_TRUE(windows.OpenWindows().empty());
}

}  // namespace
