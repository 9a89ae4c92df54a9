// Presets of ORV_System: the exact text of a saved preset, a full round trip
// of every key, the markers of missing keys and what loading does with them,
// malformed files, several presets in one file, module names that match no
// registered module, and the questions and messages of saving and loading.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ORV_INIFile.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/CBFileTestUtil.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_TestModules.h"

namespace fs = std::filesystem;

namespace {

// The recording host with its presets file in a test directory.
class PresetHost : public ORV_RecordingHost {
 public:
  explicit PresetHost(std::string file) : m_File(std::move(file)) {}
  // The path is read from m_File at each call, so a test can redirect later saves and loads by
  // changing that field on the installed host.
  ORV_String GetConfigureFileName() override { return ORV_String(m_File.c_str()); }
  std::string m_File;
};

// A test module of any base with one integer parameter under its own key.
template <class Base>
class WithParameter : public Base {
 public:
  template <class... Args>
  WithParameter(const char* key, int32_t value, Args... args) : Base(args...), m_Key(key), m_Value(value) {}
  bool SavePreset(ORV_INIFile* ini) override {
    ++m_Saves;
    return ini->WriteInt(m_Key, m_Value);
  }
  // Stores whatever the file gives, including the marker for a missing key, and reports success
  // regardless. m_Loads is how tests learn whether the system asked this module at all.
  bool LoadPreset(ORV_INIFile* ini) override {
    ++m_Loads;
    m_Value = ini->ReadInt(m_Key);
    return true;
  }
  // Only the pointer is kept, so the key must outlive the module; the tests pass string literals.
  const char* m_Key;
  int32_t m_Value;
  int m_Saves = 0;
  int m_Loads = 0;
};
using ParamDistribution = WithParameter<ORV_TestModule>;
using ParamRayAccel = WithParameter<ORV_TestRayAccelModule>;

class Presets : public ::testing::Test {
 protected:
  void SetUp() override {
    m_System.SetHostInterface(new PresetHost(m_File));
    // The order of registration fixes what the tests rely on: m_Hemi has index 0 and is selected
    // automatically, m_Other has index 1, and the same numbers appear in the DistributionMethod
    // keys of a saved file.
    m_System.RegisterModule(&m_Hemi);
    m_System.RegisterModule(&m_Other);
    m_System.RegisterModule(&m_Grid);
  }
  std::string FileText() const {
    const cbtest::Bytes bytes = cbtest::ReadAll(m_File);
    return std::string(bytes.begin(), bytes.end());
  }
  // Replaces the whole file. Binary mode keeps the line ends as given, and the stream closes on
  // return, so the system then reads the complete text.
  void WriteFile(const std::string& text) const {
    std::ofstream out(m_File, std::ios::binary);
    out << text;
  }

  // The order of these members matters. The scratch folder must exist before m_File and m_Dir are
  // derived from it, m_Answers before m_Scope takes its address, and the modules before m_System,
  // which is thus destroyed first, while the modules it points to are alive.
  cbtest::ScratchDir m_Scratch;
  std::string m_File = m_Scratch.File("orvane.cfg");
  std::string m_Dir = fs::path(m_File).parent_path().string();
  ORV_ScriptedResponder m_Answers;
  ORV_ScopedResponder m_Scope{&m_Answers};
  ParamDistribution m_Hemi{"Hemicube_Resolution", 100, ORV_TYPE_DISTRIBUTION, 0x43060B41u, "Hemicube"};
  ParamDistribution m_Other{"Other_Quality", 7, ORV_TYPE_DISTRIBUTION, 0x0000BEEFu, "Other Distribution"};
  ParamRayAccel m_Grid{"UnfirmSpaceSubdivision_XResolution", 30, 0x6A171D72u, "Uniform Space Subdivision"};
  ORV_System m_System;
};

TEST_F(Presets, SavedPresetIsThisText) {
  ASSERT_TRUE(m_System.SavePresets("Small"));
  // The whole text is compared, so key order, number format and flags written as 0 or 1 are all
  // fixed. Each module's own key follows directly on the numbered line with its name, and the line
  // for the current selection closes each group.
  EXPECT_EQ(FileText(),
            "[Small]\n"
            "MaxSteps=1000\n"
            "StopConvergence=0.1\n"
            "UseAmbience=0\n"
            "UseConvergence=1\n"
            "UseGamma=1\n"
            "Gamma=2.2\n"
            "ExcludeParticles=1\n"
            "PreviewUpdate=1\n"
            "UpdateSteps=3\n"
            "NormalizeOutput=0\n"
            "MinSubdivisions=1\n"
            "UseMinSubs=0\n"
            "MaxSurfaceArea=1000\n"
            "UseMaxArea=0\n"
            "MinSurfaceArea=10\n"
            "AdaptiveTolerance=0.1\n"
            "DoAdaptiveMeshing=1\n"
            "DoMeshing=0\n"
            "AutoVertexColors=0\n"
            "UsePriorityList=1\n"
            "UseOnlyPriority=0\n"
            "Distribution=3\n"
            "SpecularLimit=5\n"
            "DoSpecular=0\n"
            "SpecularSamples=1\n"
            "ThreadCount=0\n"
            "DistributionMethod0=Hemicube\n"
            "Hemicube_Resolution=100\n"
            "DistributionMethod1=Other Distribution\n"
            "Other_Quality=7\n"
            "CurDistributionMethod=Hemicube\n"
            "RayTraceAccel0=Uniform Space Subdivision\n"
            "UnfirmSpaceSubdivision_XResolution=30\n"
            "CurRayTraceAccel=Uniform Space Subdivision\n");
  // The preset is new, so saving has nothing to ask, and success is silent.
  EXPECT_TRUE(m_Answers.Messages().empty());
  ORV_NameTable names;
  m_System.GetPresetNames(names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_TRUE(names[0].Compare("Small"));
}

// Every key of the table with a value other than its default; the floats need
// rounding to six significant digits.
void SetEveryKey(ORV_System& s) {
  // Each flag is the opposite of its default, so a key that is skipped on saving or loading leaves
  // the default behind and fails the round trip.
  s.m_MaxSteps = 4321;
  s.m_StopConvergence = 0.0123456789f;
  s.m_UseAmbience = true;
  s.m_UseConvergence = false;
  s.m_UseGamma = false;
  s.m_Gamma = 1.87654321f;
  s.m_ExcludeParticles = false;
  s.m_PreviewUpdate = false;
  s.m_UpdateSteps = 17;
  s.m_NormalizeOutput = true;
  s.m_MinSubdivisions = 4;
  s.m_UseMinSubs = true;
  s.m_MaxSurfaceArea = 123456.789f;
  s.m_UseMaxArea = true;
  // Leading zeros are not significant digits: this is expected back as 0.000123457, not cut to six
  // decimal places.
  s.m_MinSurfaceArea = 0.000123456789f;
  s.m_AdaptiveTolerance = 0.333333333f;
  s.m_DoAdaptiveMeshing = false;
  s.m_DoMeshing = true;
  s.m_AutoVertexColors = true;
  s.m_UsePriorityList = false;
  s.m_UseOnlyPriority = true;
  s.m_Distribution = 2;
  s.m_SpecularLimit = 9;
  s.m_DoSpecular = true;
  s.m_SpecularSamples = 12;
  s.m_ThreadCount = 3;
}

TEST_F(Presets, EveryKeyRoundTrips) {
  SetEveryKey(m_System);
  // Index 1 is not what registration selects by itself, so the saved name of the current module
  // has to do the work on loading.
  m_System.SetDistributionModule(1);
  m_Hemi.m_Value = 250;
  m_Other.m_Value = -3;
  m_Grid.m_Value = 64;
  ASSERT_TRUE(m_System.SavePresets("Everything"));
  EXPECT_NE(FileText().find("StopConvergence=0.0123457\n"), std::string::npos) << FileText();
  EXPECT_NE(FileText().find("MaxSurfaceArea=123457\n"), std::string::npos);

  // A second system starts from the defaults and its modules from 0, so the values checked below
  // can only have come through the file.
  ORV_System fresh;
  fresh.SetHostInterface(new PresetHost(m_File));
  ParamDistribution hemi{"Hemicube_Resolution", 0, ORV_TYPE_DISTRIBUTION, 0x43060B41u, "Hemicube"};
  ParamDistribution other{"Other_Quality", 0, ORV_TYPE_DISTRIBUTION, 0x0000BEEFu, "Other Distribution"};
  ParamRayAccel grid{"UnfirmSpaceSubdivision_XResolution", 0, 0x6A171D72u, "Uniform Space Subdivision"};
  fresh.RegisterModule(&hemi);
  fresh.RegisterModule(&other);
  fresh.RegisterModule(&grid);
  ASSERT_TRUE(fresh.LoadPresets("Everything"));

  EXPECT_EQ(fresh.m_MaxSteps, 4321);
  // Exact equality holds because the expected literal is the rounded decimal text in the file, and
  // both convert to the same float. The original 0.0123456789f would not match.
  EXPECT_EQ(fresh.m_StopConvergence, 0.0123457f);
  EXPECT_TRUE(fresh.m_UseAmbience);
  EXPECT_FALSE(fresh.m_UseConvergence);
  EXPECT_FALSE(fresh.m_UseGamma);
  EXPECT_EQ(fresh.m_Gamma, 1.87654f);
  EXPECT_FALSE(fresh.m_ExcludeParticles);
  EXPECT_FALSE(fresh.m_PreviewUpdate);
  EXPECT_EQ(fresh.m_UpdateSteps, 17);
  EXPECT_TRUE(fresh.m_NormalizeOutput);
  EXPECT_EQ(fresh.m_MinSubdivisions, 4);
  EXPECT_TRUE(fresh.m_UseMinSubs);
  EXPECT_EQ(fresh.m_MaxSurfaceArea, 123457.0f);
  EXPECT_TRUE(fresh.m_UseMaxArea);
  EXPECT_EQ(fresh.m_MinSurfaceArea, 0.000123457f);
  EXPECT_EQ(fresh.m_AdaptiveTolerance, 0.333333f);
  EXPECT_FALSE(fresh.m_DoAdaptiveMeshing);
  EXPECT_TRUE(fresh.m_DoMeshing);
  EXPECT_TRUE(fresh.m_AutoVertexColors);
  EXPECT_FALSE(fresh.m_UsePriorityList);
  EXPECT_TRUE(fresh.m_UseOnlyPriority);
  EXPECT_EQ(fresh.m_Distribution, 2);
  EXPECT_EQ(fresh.m_SpecularLimit, 9);
  EXPECT_TRUE(fresh.m_DoSpecular);
  EXPECT_EQ(fresh.m_SpecularSamples, 12);
  EXPECT_EQ(fresh.m_ThreadCount, 3);
  EXPECT_EQ(hemi.m_Value, 250);
  EXPECT_EQ(other.m_Value, -3);
  EXPECT_EQ(grid.m_Value, 64);
  // Registration had selected hemi, so this pointer depends on the CurDistributionMethod key. The
  // grid below was already selected and only has to stay.
  EXPECT_EQ(fresh.m_DistributionModule, &other);
  EXPECT_EQ(fresh.m_RayAccelModule, &grid);
  EXPECT_TRUE(m_Answers.Messages().empty());
}

TEST_F(Presets, MissingKeysReadAsMarkersAndLeaveTheirSettings) {
  // Three kinds of absence are mixed here: keys with an empty value, a value that is no number,
  // and keys not in the section at all. All of them read as the same marker for their type.
  WriteFile("[Sparse]\nMaxSteps=50\nUpdateSteps=\nGamma=not a number\nUseGamma=\nDistribution=1\n");
  ORV_INIFile ini;
  ini.SetFileName(m_File.c_str());
  ini.SetSection("Sparse");
  EXPECT_EQ(ini.ReadInt("UpdateSteps"), ORV_INI_NOINT);
  EXPECT_EQ(ini.ReadInt("SpecularLimit"), -999999);
  EXPECT_EQ(ini.ReadFloat("Gamma"), ORV_INI_NOFLOAT);
  EXPECT_EQ(ini.ReadFloat("StopConvergence"), -1e10f);
  EXPECT_EQ(ini.ReadString("CurDistributionMethod").Length(), 0);

  // None of these equals its default, so a loader that reset absent keys to defaults, such as
  // m_UpdateSteps to 3, would be caught as well as one that stored the marker.
  m_System.m_UpdateSteps = 5;
  m_System.m_Gamma = 1.5f;
  m_System.m_UseGamma = false;
  m_System.m_SpecularLimit = 8;
  m_System.m_StopConvergence = 0.25f;
  ASSERT_TRUE(m_System.LoadPresets("Sparse"));
  EXPECT_EQ(m_System.m_MaxSteps, 50);
  EXPECT_EQ(m_System.m_Distribution, 1);
  EXPECT_EQ(m_System.m_UpdateSteps, 5);
  EXPECT_EQ(m_System.m_Gamma, 1.5f);
  // The integer marker is -999999, which is not zero, so converting it straight to a flag would
  // switch gamma on.
  EXPECT_FALSE(m_System.m_UseGamma) << "an absent flag is no flag that is on";
  EXPECT_EQ(m_System.m_SpecularLimit, 8);
  EXPECT_EQ(m_System.m_StopConvergence, 0.25f);
  // No module key at all: no module reads its parameters, the selection stays.
  EXPECT_EQ(m_Hemi.m_Loads + m_Other.m_Loads + m_Grid.m_Loads, 0);
  EXPECT_EQ(m_System.m_DistributionModule, &m_Hemi);
}

TEST_F(Presets, ValuesASetterRefusesAreIgnored) {
  WriteFile("[Odd]\nUpdateSteps=0\nMinSubdivisions=-2\nMaxSurfaceArea=-5\nAdaptiveTolerance=0\nMaxSteps=12abc\n");
  // Loading succeeds although four of the five values are refused. Each refused one leaves the
  // default in place, so success does not mean that every key was taken.
  ASSERT_TRUE(m_System.LoadPresets("Odd"));
  EXPECT_EQ(m_System.m_UpdateSteps, 3) << "a divisor of the preview updates";
  EXPECT_EQ(m_System.m_MinSubdivisions, 1);
  EXPECT_EQ(m_System.m_MaxSurfaceArea, 1000.0f);
  EXPECT_EQ(m_System.m_AdaptiveTolerance, 0.1f);
  EXPECT_EQ(m_System.m_MaxSteps, 12) << "a number followed by text reads as the number";
}

TEST_F(Presets, MalformedFileLoadsWhatItHoldsAndSavingKeepsTheRest) {
  const std::string junk = "garbage \x01\x7f line\n[Unclosed\n==\n;comment\n";
  WriteFile(junk + "[Good]\nMaxSteps=77\nnonsense\n");
  ORV_NameTable names;
  m_System.GetPresetNames(names);
  // The header without its closing bracket does not count as a section, so it is neither listed
  // nor loadable further down.
  ASSERT_EQ(names.Count(), 1);
  EXPECT_TRUE(names[0].Compare("Good"));
  ASSERT_TRUE(m_System.LoadPresets("Good"));
  EXPECT_EQ(m_System.m_MaxSteps, 77);
  EXPECT_FALSE(m_System.LoadPresets("Unclosed"));

  ASSERT_TRUE(m_System.SavePresets("New"));
  const std::string text = FileText();
  const std::string kept = junk + "[Good]\nMaxSteps=77\nnonsense\n";
  // Saving a new preset must not tidy up the file: the old text, junk included, stays byte for
  // byte at the start, and the new section follows after a blank line.
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  EXPECT_NE(text.find("\n\n[New]\nMaxSteps=77\n"), std::string::npos);

  // Pure binary noise is an empty presets file, not a crash.
  WriteFile(std::string("\0\xff\xfe[\0]=\n\n\x80", 11));
  // The table still holds "Good" from the first call, so a count of 0 also proves that the call
  // clears old names.
  m_System.GetPresetNames(names);
  EXPECT_EQ(names.Count(), 0);
  EXPECT_FALSE(m_System.LoadPresets(""));
}

TEST_F(Presets, TwoPresetsLiveInOneFile) {
  m_System.m_MaxSteps = 10;
  m_Hemi.m_Value = 64;
  ASSERT_TRUE(m_System.SavePresets("Draft"));
  m_System.m_MaxSteps = 5000;
  m_Hemi.m_Value = 512;
  // The selection differs between the two presets as well, so each load below must switch the
  // module and not just the numbers.
  m_System.SetDistributionModule(1);
  ASSERT_TRUE(m_System.SavePresets("Final"));

  ORV_NameTable names;
  m_System.GetPresetNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_TRUE(names[0].Compare("Draft"));
  EXPECT_TRUE(names[1].Compare("Final"));

  ASSERT_TRUE(m_System.LoadPresets("Draft"));
  EXPECT_EQ(m_System.m_MaxSteps, 10);
  EXPECT_EQ(m_Hemi.m_Value, 64);
  EXPECT_EQ(m_System.m_DistributionModule, &m_Hemi);
  // The section is [Final]; the lower-case name finds it because letter case is ignored.
  ASSERT_TRUE(m_System.LoadPresets("final")) << "names compare as the file's sections do";
  EXPECT_EQ(m_System.m_MaxSteps, 5000);
  EXPECT_EQ(m_Hemi.m_Value, 512);
  EXPECT_EQ(m_System.m_DistributionModule, &m_Other);
  EXPECT_TRUE(m_Answers.Messages().empty());
}

TEST_F(Presets, ModulesThatAreNotRegisteredArePassedOver) {
  // Moving off the automatic selection reveals whether an unknown current module falls back to the
  // first one. It must leave m_Other selected.
  m_System.SetDistributionModule(1);
  WriteFile(
      "[Foreign]\nDistributionMethod0=Photon Map\nPhoton_Count=5\nDistributionMethod1=Hemicube\n"
      "Hemicube_Resolution=300\nCurDistributionMethod=Photon Map\n"
      "RayTraceAccel0=Octree\nCurRayTraceAccel=Octree\n");
  ASSERT_TRUE(m_System.LoadPresets("Foreign"));
  EXPECT_EQ(m_Hemi.m_Value, 300) << "a known module after an unknown one still reads its keys";
  // The file does not name this module, so it is never asked to load and keeps its parameter.
  EXPECT_EQ(m_Other.m_Loads, 0);
  EXPECT_EQ(m_Grid.m_Loads, 0);
  EXPECT_EQ(m_System.m_DistributionModule, &m_Other);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_Grid);
}

// A known module under the single key is loaded and selected, even against CurDistributionMethod,
// as the first row has it. Otherwise the numbers are read from 0 until one is missing or empty.
// The current module is chosen separately: in the third row nothing is loaded, yet m_Other is
// selected by name.
TEST_F(Presets, ModuleKeysAreReadByTheSingleKeyOrFromNumberZeroOn) {
  struct Case {
    const char* what;
    const char* section;
    int hemiLoads, otherLoads;
    ORV_Module* selected;
  } cases[] = {
      {"single key wins over the numbered ones",
       "DistributionMethod=Other Distribution\nDistributionMethod0=Hemicube\nCurDistributionMethod=Hemicube\n", 0, 1,
       &m_Other},
      {"unknown single key falls back to the numbered ones",
       "DistributionMethod=Nothing\nDistributionMethod0=Hemicube\nCurDistributionMethod=Other Distribution\n", 1, 0,
       &m_Other},
      {"numbering starts at 0", "DistributionMethod1=Other Distribution\nCurDistributionMethod=Other Distribution\n", 0,
       0, &m_Other},
      {"a gap stops the numbers",
       "DistributionMethod0=Hemicube\nDistributionMethod1=\nDistributionMethod2=Other Distribution\n", 1, 0, &m_Hemi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Modules and system live through all rows, so the selection and both counters go back to a
    // known state before each one. Starting at m_Hemi makes every expected m_Other a real change.
    m_System.SetDistributionModule(0);
    m_Hemi.m_Loads = m_Other.m_Loads = 0;
    WriteFile(std::string("[P]\n") + c.section);
    ASSERT_TRUE(m_System.LoadPresets("P"));
    EXPECT_EQ(m_Hemi.m_Loads, c.hemiLoads);
    EXPECT_EQ(m_Other.m_Loads, c.otherLoads);
    EXPECT_EQ(m_System.m_DistributionModule, c.selected);
  }
}

TEST_F(Presets, SavingOverAPresetAsksFirst) {
  ASSERT_TRUE(m_System.SavePresets("Night"));
  const std::string before = FileText();
  m_System.m_MaxSteps = 99;
  ORV_ScriptedResponder cancel({ORV_IDCANCEL});
  {
    // The inner responder answers in place of the fixture's one until the block ends. It has to be
    // the one recording here, since the messages are checked on it.
    ORV_ScopedResponder scope(&cancel);
    // "night" differs from the stored name only in case but still counts as the same preset. The
    // question quotes the name as the caller gave it.
    EXPECT_FALSE(m_System.SavePresets("night"));
  }
  ASSERT_EQ(cancel.Messages().size(), 1u);
  EXPECT_EQ(cancel.Messages()[0].text, "The preset   night  already exists.  Do you want to save anyway?");
  EXPECT_EQ(cancel.Messages()[0].caption, "Saving Presets");
  // Only the button bits are compared, so other style bits such as an icon may change without
  // failing this.
  EXPECT_EQ(cancel.Messages()[0].style & ORV_MB_BUTTONMASK, ORV_MB_OKCANCEL);
  EXPECT_EQ(cancel.Messages()[0].owner, reinterpret_cast<ORV_WindowHandle>(0x5150));
  EXPECT_EQ(FileText(), before);

  ORV_ScriptedResponder ok({ORV_IDOK});
  {
    ORV_ScopedResponder scope(&ok);
    EXPECT_TRUE(m_System.SavePresets("Night"));
  }
  EXPECT_EQ(ok.Messages().size(), 1u);
  // The old section was replaced: had the new one merely been added, the default of 1000 steps
  // would still be found.
  EXPECT_EQ(FileText().find("MaxSteps=1000"), std::string::npos);
  EXPECT_NE(FileText().find("[Night]\nMaxSteps=99\n"), std::string::npos);
}

TEST_F(Presets, UnknownPresetIsReportedAndChangesNothing) {
  // With another preset in the file, the failure below comes from the missing section and not from
  // a missing file.
  ASSERT_TRUE(m_System.SavePresets("Night"));
  // Set after saving, so neither the default nor the stored 1000 can be mistaken for the value
  // that must survive.
  m_System.m_MaxSteps = 42;
  EXPECT_FALSE(m_System.LoadPresets("Day"));
  ASSERT_EQ(m_Answers.Messages().size(), 1u);
  EXPECT_EQ(m_Answers.Messages()[0].text, "Cannot load the preset   Day");
  EXPECT_EQ(m_Answers.Messages()[0].caption, "Load Presets");
  EXPECT_EQ(m_Answers.Messages()[0].style, ORV_MB_OK);
  EXPECT_EQ(m_System.m_MaxSteps, 42);
}

TEST_F(Presets, AFailedSaveIsReportedAndWritesNothing) {
  // The folder does not exist and saving does not create it, so the write fails.
  static_cast<PresetHost*>(m_System.GetHostInterface())->m_File = m_Dir + "/missing/orvane.cfg";
  EXPECT_FALSE(m_System.SavePresets("Night"));
  // A name the file cannot hold as a section.
  static_cast<PresetHost*>(m_System.GetHostInterface())->m_File = m_File;
  // Written as it stands, this name would break the header into two lines and open a second
  // section. It must be refused before the file is created.
  EXPECT_FALSE(m_System.SavePresets("Evil]\n[Other"));
  EXPECT_FALSE(fs::exists(m_File));
  ASSERT_EQ(m_Answers.Messages().size(), 2u);
  EXPECT_EQ(m_Answers.Messages()[0].text, "Cannot save the preset   Night");
  EXPECT_EQ(m_Answers.Messages()[0].caption, "Saving Presets");

  // An empty or null name fails without a message, and so does saving without a host. Of these
  // four calls only the load without a host reports, which makes three messages in total.
  EXPECT_FALSE(m_System.SavePresets(""));
  EXPECT_FALSE(m_System.SavePresets(nullptr));
  ORV_System hostless;
  hostless.SetHostInterface(nullptr);
  EXPECT_FALSE(hostless.SavePresets("Night"));
  EXPECT_FALSE(hostless.LoadPresets("Night"));
  ASSERT_EQ(m_Answers.Messages().size(), 3u);
  EXPECT_EQ(m_Answers.Messages()[2].text, "Cannot load the preset   Night");
}

TEST(PresetsINIFile, WithoutFileOrSectionNothingIsReadOrWritten) {
  ORV_INIFile ini;
  EXPECT_FALSE(ini.WriteInt("Key", 1));
  EXPECT_EQ(ini.ReadInt("Key"), ORV_INI_NOINT);
  EXPECT_EQ(ini.ReadFloat("Key"), ORV_INI_NOFLOAT);
  // A file name alone is not enough: without a section the write fails and must not leave an empty
  // file behind.
  ini.SetFileName("/tmp/orv-never-written.cfg");
  EXPECT_FALSE(ini.WriteString("Key", "x"));
  EXPECT_FALSE(fs::exists("/tmp/orv-never-written.cfg"));
  ORV_NameTable names;
  // The old entry must vanish even though there is no file to list.
  names.Append(ORV_String("stale"));
  ini.GetAllSectionNames(names);
  EXPECT_EQ(names.Count(), 0);
}

// Gives the name table tests a suite name of their own while reusing the whole fixture.
class PresetsNameTables : public Presets {};

TEST_F(PresetsNameTables, RoundTripWithLongTextsCutAndLyingCounts) {
  ORV_INIFile ini;
  ini.SetFileName(m_File.c_str());
  ini.SetSection("Lists");
  ORV_NameTable table;
  table.Append(ORV_String("Box01"));
  table.Append(ORV_String("Teapot"));
  // The text is written at its full 300 characters; the limit of ORV_INI_MAXTEXT applies on
  // reading.
  table.Append(ORV_String(std::string(300, 'L').c_str()));
  ASSERT_TRUE(ini.WriteNameTable("Exclude", table));
  EXPECT_EQ(FileText(), "[Lists]\nExclude_Count=3\nExclude_Index0=Box01\nExclude_Index1=Teapot\nExclude_Index2=" +
                            std::string(300, 'L') + "\n");
  ORV_NameTable back;
  // Reading replaces the table instead of adding to it: the count must be 3, not 4.
  back.Append(ORV_String("stale"));
  ini.ReadNameTable("Exclude", back);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_TRUE(back[1].Compare("Teapot"));
  EXPECT_EQ(back[2].Length(), ORV_INI_MAXTEXT);

  // The stored count is not taken at its word. With 2000000000 announced, reading ends at the
  // first missing index and yields one entry; a negative count yields none, and also clears the
  // "Only" left from the read before.
  WriteFile("[Lists]\nExclude_Count=2000000000\nExclude_Index0=Only\n[Neg]\nExclude_Count=-4\n");
  ini.ReadNameTable("Exclude", back);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(back[0].Compare("Only"));
  ini.SetSection("Neg");
  ini.ReadNameTable("Exclude", back);
  EXPECT_EQ(back.Count(), 0);
}

}  // namespace
