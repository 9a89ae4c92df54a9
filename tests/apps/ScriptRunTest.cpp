// orvane script: a Python script run by the program over the scene, with the
// script commands among its globals and `import orvane` on the same session.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/apps/ORV_AppTestSupport.h"

namespace {

using orv_app_test::RunOrvane;
using orv_app_test::RunResult;

// Each test runs in a folder of its own, made in SetUp and removed in TearDown. RunScript writes
// the script there as job.py and runs the program on it, and the tests judge the exit code, the
// printed output and the error text it returns.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Folder = orv_app_test::MakeFolder(); }
  void TearDown() override { orv_app_test::RemoveFolder(m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  // The stream is a temporary, so job.py is flushed and closed at the end of that statement,
  // before the program opens it. The extra arguments go last and reach the script from sys.argv[1]
  // on.
  RunResult RunScript(const std::string& text, std::vector<std::string> extra = {}) {
    std::ofstream(Path("job.py")) << text;
    std::vector<std::string> args{"script", Path("job.py"), "--quiet", "--steps", "20"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunOrvane(args, m_Folder);
  }
  std::string m_Folder;
};

TEST_F(ScriptRunTest, AScriptSolvesSavesAndReloadsThroughTheCommands) {
  const std::string solution = Path("box.orv");
  // The path is listed twice in choose_files, for the save and the load that follow. A failed
  // assert inside the script ends it with an error, so the exit code below covers them all.
  const RunResult r = RunScript(
      "import orvane, sys\n"
      "orvane.solve()\n"
      "light = orvane.vertex_exitance()\n"
      "assert sum(map(sum, light)) > 0\n"
      "orvane.choose_files([sys.argv[1], sys.argv[1]])\n"
      "assert orvaneSaveSolution() == 0.0\n"
      "assert orvaneReset() == 0.0 and orvane.vertex_exitance() == []\n"
      "assert orvaneLoadSolution() == 0.0\n"
      "assert orvane.vertex_exitance() == light\n"
      "print('reloaded', len(light))\n",
      {solution});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("reloaded "), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(solution));
}

TEST_F(ScriptRunTest, ArgumentsGiveATypeErrorNamingTheCommand) {
  const RunResult caught = RunScript(
      "try:\n"
      "    orvaneResetKeepMesh(1, 2)\n"
      "except TypeError as e:\n"
      "    print('caught:', e)\n");
  EXPECT_EQ(caught.code, 0) << caught.err;
  EXPECT_NE(caught.out.find("caught: orvaneResetKeepMesh wanted 0 arguments, got 2"), std::string::npos) << caught.out;

  const RunResult uncaught = RunScript("x = 1\norvaneSystemLog(x)\n");
  EXPECT_EQ(uncaught.code, 1);
  EXPECT_EQ(orv_app_test::CountLines(uncaught.err), 1) << uncaught.err;
  EXPECT_NE(uncaught.err.find("job.py line 2: ArgCountError: orvaneSystemLog wanted 0 arguments, got 1"),
            std::string::npos)
      << uncaught.err;
}

TEST_F(ScriptRunTest, TheLogCommandPrintsTheSystemLogOfTheSession) {
  const RunResult r = RunScript("import orvane\norvane.solve()\norvaneSystemLog()\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Summary Information"), std::string::npos) << r.out;
  // The 20 comes from the --steps option in RunScript, so the two must change together.
  EXPECT_NE(r.out.find("Steps:\t\t\t20 (Out Of 20)"), std::string::npos) << r.out;
}

TEST_F(ScriptRunTest, BadScriptsFailWithOneLine) {
  struct Case {
    std::string script;
    std::string message;
    int code;
  } cases[] = {
      {"def broken(:\n", "job.py line 1: SyntaxError", 1},
      {"import sys\nsys.exit(3)\n", "the script exited with 3", 1},
      {"import sys\nsys.exit(0)\nraise RuntimeError('never')\n", "", 0},
      {"import orvane\norvane.set('completion', 500)\n",
       "job.py line 2: ValueError: --completion: must be from 0 to 100", 1},
      {"import orvane\norvane.save_solution(__file__)\n", "unknown solution format", 1},
      {"import orvane\norvane.load_scene()\n", "load_scene is for Python programs", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = RunScript(c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    // The sys.exit(0) case ends before its raise and counts as success, so it has no error line to
    // check.
    if (c.code == 0) continue;
    EXPECT_EQ(orv_app_test::CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("orvane script: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // This goes round RunScript, which would write a script first; none.py has never been created.
  const RunResult missing = RunOrvane({"script", Path("none.py")}, m_Folder);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read script"), std::string::npos) << missing.err;
  // The failed runs leave the script file in place.
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("job.py")));
}

}  // namespace
