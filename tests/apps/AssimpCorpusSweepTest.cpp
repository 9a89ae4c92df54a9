// orvane solve over Debian's assimp test corpus (package assimp-testmodels),
// one test per scene format: every model ends with a solution (exit 0) or
// with exit 1 and exactly one line on standard error whose reason is one of
// the known causes below, within a time limit each. Models with emitting
// materials or light objects must solve, and a few models keep the cause
// they are known to have. Each test prints how many models
// ended with which cause. Without the corpus the tests are skipped.

#include <gtest/gtest.h>

#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/ORV_AppTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace orv_app_test;

// Where Debian installs the corpus.
const char* const kCorpusFolders[] = {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"};

// Small, fast settings: few steps, the faces as they are.
const std::vector<std::string> kSolve = {"solve", "--quiet", "--steps", "50", "--patch-area", "0"};
constexpr int kLimitMs = 60000;

// The causes a model may fail with, each an extended regular expression
// (POSIX: std::regex draws a false warning from GCC 12 in sanitizer builds)
// found in the one error line.
struct Cause {
  const char* name;
  const char* pattern;
};
const Cause kCauses[] = {
    {"no geometry", "it holds no geometry|No meshes remaining|contains no faces|has no faces|mNumMeshes is 0"},
    {"no light", "the calculation found no light: nothing in the scene emits light"},
    {"light reaches no surface", "the light reached no surface"},
    {"stopped before the first shot", "it stopped before its first shot"},
    {"referenced file missing", "could not open referenced file"},
    {"unsupported format version", "No suitable reader found"},
    {"malformed file",
     "malformed|[Ii]nvalid|[Cc]annot parse|not of type|out of range|too small|is empty|EOF|recursive reference|"
     "No scene|Validation failed|does not start with|more elements than|no corners"},
};

// Models whose cause is known: files that once failed without a reason, and
// a PLY header with a note outside a comment line that is read now.
const std::map<std::string, std::string> kKnownCauses = {
    {"Collada/cameras.dae", "no geometry"},
    {"Collada/lights.dae", "no geometry"},
    {"glTF2/TestNoRootNode/SceneWithoutNodes.gltf", "no geometry"},
    {"PLY/Wuson.ply", "no light"},
};

// Models with emitting materials that solve.
const char* const kLitModels[] = {"glTF2/ClearCoat-glTF/ClearCoatTest.gltf"};

// Lit models that must solve: models with light objects (the ducks, the
// Collada cubes, the FBX characters) and lone emissive FBX cubes.
const char* const kLitModelsThatMustSolve[] = {
    "Collada/duck.dae",
    "Collada/duck_triangulate.dae",
    "Collada/COLLADA.dae",
    "Collada/COLLADA_triangulate.dae",
    "Collada/cube_UTF8BOM.dae",
    "Collada/cube_triangulate.dae",
    "Collada/cube_tristrips.dae",
    "Collada/cube_xmlspecialchars.dae",
    "FBX/huesitos.fbx",
    "FBX/spider.fbx",
    "FBX/global_settings.fbx",
    "FBX/phong_cube.fbx",
    "FBX/maxPbrMaterial_metalRough.fbx",
    "FBX/maxPbrMaterial_specGloss.fbx",
};

std::string CorpusFolder() {
  std::error_code ec;
  for (const char* folder : kCorpusFolders)
    if (fs::is_directory(folder, ec)) return folder;
  return std::string();
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The corpus's models of one extension, as paths relative to the corpus, sorted.
std::vector<std::string> Models(const std::string& corpus, const std::string& extension) {
  std::vector<std::string> models;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(corpus, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == extension)
      models.push_back(fs::relative(it->path(), corpus, ec).string());
  std::sort(models.begin(), models.end());
  return models;
}

bool Matches(const std::string& text, const char* pattern) {
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB) != 0) return false;
  const bool found = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&re);
  return found;
}

template <size_t N>
bool Listed(const char* const (&list)[N], const std::string& model) {
  return std::find(std::begin(list), std::end(list), model) != std::end(list);
}

// The outcome of one model: "solved", a cause's name, or what was wrong
// (starting with "FAULT").
struct Outcome {
  std::string what;
  std::string line;  // the error line
};

Outcome Solve(const std::string& corpus, const std::string& model, const std::string& folder) {
  std::vector<std::string> args = kSolve;
  args.push_back(corpus + "/" + model);
  const RunResult r = RunOrvaneWithin(args, folder, kLimitMs);
  std::string line = r.err;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (r.killed) return {"FAULT: still running after " + std::to_string(kLimitMs / 1000) + " s", line};
  if (r.code == 0) return {"solved", line};
  if (r.code != 1) return {"FAULT: exit code " + std::to_string(r.code), line};
  if (CountLines(r.err) != 1) return {"FAULT: " + std::to_string(CountLines(r.err)) + " lines on standard error", line};
  for (const Cause& cause : kCauses)
    if (Matches(line, cause.pattern)) return {cause.name, line};
  return {"FAULT: no known cause", line};
}

// A scratch folder to run in, and the corpus.
class AssimpCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Corpus = CorpusFolder();
    if (m_Corpus.empty()) GTEST_SKIP() << "the assimp test corpus (package assimp-testmodels) is not installed";
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
  }
  void TearDown() override { RemoveFolder(m_Folder); }

  std::string m_Corpus, m_Folder;
};

// One test per extension.
class AssimpCorpusSweep : public AssimpCorpus, public ::testing::WithParamInterface<const char*> {};

TEST_P(AssimpCorpusSweep, EveryModelSolvesOrNamesAKnownCause) {
  const std::vector<std::string> models = Models(m_Corpus, GetParam());
  ASSERT_FALSE(models.empty()) << "no " << GetParam() << " model in " << m_Corpus;
  std::map<std::string, int> counts;
  for (const std::string& model : models) {
    const Outcome outcome = Solve(m_Corpus, model, m_Folder);
    ++counts[outcome.what];
    EXPECT_EQ(outcome.what.rfind("FAULT", 0), std::string::npos) << model << ": " << outcome.what << "\n"
                                                                 << outcome.line;
    if (const auto known = kKnownCauses.find(model); known != kKnownCauses.end()) {
      EXPECT_EQ(outcome.what, known->second) << model << ": " << outcome.line;
    }
    if (Listed(kLitModels, model)) {
      EXPECT_EQ(outcome.what, "solved") << model << ": " << outcome.line;
    }
  }
  std::printf("%zu %s models:\n", models.size(), GetParam());
  for (const auto& [what, count] : counts) std::printf("  %3d  %s\n", count, what.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, AssimpCorpusSweep,
                         ::testing::Values(".3ds", ".obj", ".gltf", ".glb", ".fbx", ".dae", ".ply"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 1); });

TEST_F(AssimpCorpus, LitModelsThatMustSolve) {
  for (const char* model : kLitModelsThatMustSolve) {
    const Outcome outcome = Solve(m_Corpus, model, m_Folder);
    EXPECT_EQ(outcome.what, "solved") << model << ": " << outcome.line;
  }
}

}  // namespace
