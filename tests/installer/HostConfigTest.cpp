// The host-configuration page's edits: the help file in plugin.ini and the
// utility set's slot in orvhost.ini.

#include <gtest/gtest.h>

#include "installer/ORV_HostConfig.h"
#include "platform/Orv_PrivateProfile.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// Checks the edits to the two ini files by writing a starting text into a scratch folder, running
// the edit and reading single values back through a freshly loaded ORV_ProfileDocument. Loading
// anew each time means the checks see what reached the disk. Where an edit must change nothing,
// the tests compare the file's bytes or count the folder's entries instead.
std::string Value(const std::string& file, const char* section, const char* key) {
  ORV_ProfileDocument document;
  // Starting from an empty string would let the check for an empty ModifierSetName0 pass even if
  // nothing had been stored here.
  std::string value = "(none)";
  document.Load(file.c_str());
  document.Get(section, key, value);
  return value;
}

// TakenSlots(2) gives the section line, ModifierSetName1=Set1 and ModifierSetName2=Set2. The
// section stays open at the end, so a case can append further keys for it.
std::string TakenSlots(int count) {
  std::string text = "[Utility Sets]\n";
  for (int i = 1; i <= count; ++i) text += "ModifierSetName" + std::to_string(i) + "=Set" + std::to_string(i) + "\n";
  return text;
}

}  // namespace

TEST(HostConfig, TheUtilitySetTakesTheFirstEmptySlotAndBecomesTheStartSet) {
  struct Case {
    const char* what;
    std::string ini;
    ORV_UtilitySlot result;
    // Compared just for Added; the 0 in the other cases is a filler.
    int slot;
  };
  // A key with an empty value counts as a free slot: with 1 and 3 taken and 2 empty, the set goes
  // to 2, not to 4. Slot 99 is the last, so 99 taken slots leave no room.
  const Case cases[] = {
      {"an empty file", "", ORV_UtilitySlot::Added, 1},
      {"three sets taken", TakenSlots(3), ORV_UtilitySlot::Added, 4},
      {"an empty slot between taken ones", TakenSlots(1) + "ModifierSetName2=\nModifierSetName3=Three\n",
       ORV_UtilitySlot::Added, 2},
      {"the set already in slot 4", TakenSlots(3) + "ModifierSetName4=Orvane\n", ORV_UtilitySlot::Present, 0},
      {"all 99 slots taken", TakenSlots(99), ORV_UtilitySlot::Full, 0},
  };
  for (const Case& c : cases) {
    ScratchDir folder;
    const std::string ini = folder.File("orvhost.ini");
    WriteBytes(ini, BytesOf(c.ini));
    int slot = 0;
    EXPECT_EQ(Orv_AddUtilitySet(folder.Path(), &slot), c.result) << c.what;
    if (c.result != ORV_UtilitySlot::Added) {
      EXPECT_EQ(ReadBytes(ini), BytesOf(c.ini)) << c.what << ": the file is left as it was";
      continue;
    }
    EXPECT_EQ(slot, c.slot) << c.what;
    const std::string index = std::to_string(c.slot);
    EXPECT_EQ(Value(ini, "Utility Sets", ("ModifierSetName" + index).c_str()), "Orvane") << c.what;
    EXPECT_EQ(Value(ini, "Utility Sets", ("ModSetEntry" + index).c_str()), ORV_UTILITY_SET_CLASSES) << c.what;
    // Slot 0 stands for the start set: its name is empty, yet it gets the same classes as the
    // numbered slot.
    EXPECT_EQ(Value(ini, "Utility Sets", "ModifierSetName0"), "") << c.what;
    EXPECT_EQ(Value(ini, "Utility Sets", "ModSetEntry0"), ORV_UTILITY_SET_CLASSES) << c.what;
    // A second run finds the set and writes nothing.
    const Bytes written = ReadBytes(ini);
    EXPECT_EQ(Orv_AddUtilitySet(folder.Path()), ORV_UtilitySlot::Present) << c.what;
    EXPECT_EQ(ReadBytes(ini), written) << c.what;
  }
}

// Both edits report failure when their file is absent, and the entry count shows that neither left
// a new file behind.
TEST(HostConfig, ConfigurationFilesThatAreMissingAreNotMade) {
  ScratchDir folder;
  EXPECT_EQ(Orv_AddUtilitySet(folder.Path()), ORV_UtilitySlot::NoFile);
  EXPECT_FALSE(Orv_RegisterHelpFile(folder.Path(), "/x/help/orvane.chm"));
  EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(HostConfig, TheHelpFileIsRegisteredAndTheRestOfPluginIniKept) {
  ScratchDir folder;
  const std::string ini = folder.File("plugin.ini");
  WriteBytes(ini, BytesOf("; the host's plug-ins\n[Directories]\nExtra=more\n[Help]\nOther=other.chm\n"));
  ASSERT_TRUE(Orv_RegisterHelpFile(folder.Path(), "/opt/host/help/orvane.chm"));
  EXPECT_EQ(Value(ini, "Help", "Orvane"), "/opt/host/help/orvane.chm");
  EXPECT_EQ(Value(ini, "Help", "Other"), "other.chm");
  EXPECT_EQ(Value(ini, "Directories", "Extra"), "more");
  const Bytes text = ReadBytes(ini);
  // The comment line with its line break is 22 bytes long. It belongs to no section or key, so it
  // is compared as raw text.
  EXPECT_EQ(std::string(text.begin(), text.begin() + 22), "; the host's plug-ins\n");
}
