// Private-profile files: the text written, what reading makes of hand-written
// and malformed files, the names and values that are refused, and the
// guarantees of the one-step file replacement.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Orv_PrivateProfile.h"
#include "platform/Orv_ReplaceFile.h"
#include "tests/support/CBFileTestUtil.h"

namespace fs = std::filesystem;

namespace {

class PrivateProfile : public ::testing::Test {
 protected:
  // Returns the raw bytes, so line ends, quotes and zero bytes are compared exactly as stored.
  static std::string Read(const std::string& path) {
    const cbtest::Bytes bytes = cbtest::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
  }
  // Replaces the file directly, without the profile writer, so malformed text and CRLF line ends
  // reach the disk unchanged.
  void Write(const std::string& text) const {
    std::ofstream out(m_File, std::ios::binary);
    out << text;
  }
  // The visible fallback tells a missing key from one with an empty value, which reads as "".
  // Values longer than 255 characters would be cut by this buffer.
  std::string Get(const char* section, const char* key, const char* fallback = "<none>") const {
    char buffer[256];
    Orv_GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, m_File.c_str());
    return buffer;
  }
  // Files in the directory other than the profile itself (left-over temporaries).
  int Strays() const {
    // Both the profile and the link made by the replacement test are expected names; whatever else
    // is found counts as left over.
    int n = 0;
    for (const auto& entry : fs::directory_iterator(m_Dir))
      if (entry.path().filename() != "orvane.cfg" && entry.path().filename() != "link.cfg") ++n;
    return n;
  }

  // Declaration order matters: m_File is built from m_Scratch and m_Dir from m_File, and members
  // are initialised in the order they are declared.
  cbtest::ScratchDir m_Scratch;
  std::string m_File = m_Scratch.File("orvane.cfg");
  std::string m_Dir = fs::path(m_File).parent_path().string();
};

TEST_F(PrivateProfile, WritesPlainSectionsInWriteOrder) {
  EXPECT_TRUE(Orv_WritePrivateProfileString("Night", "MaxSteps", "100", m_File.c_str()));
  EXPECT_TRUE(Orv_WritePrivateProfileString("Night", "Gamma", "2.2", m_File.c_str()));
  EXPECT_TRUE(Orv_WritePrivateProfileString("Day", "MaxSteps", "5", m_File.c_str()));
  // Day already follows Night in the file, yet the new key joins the end of its own section, not
  // the end of the file.
  EXPECT_TRUE(Orv_WritePrivateProfileString("Night", "Name", "Hemicube", m_File.c_str()));
  // Names match without regard to case, so this changes the existing entry in place: 100 becomes
  // 200, while the position and the first spelling, MaxSteps, stay.
  EXPECT_TRUE(Orv_WritePrivateProfileString("night", "maxsteps", "200", m_File.c_str()));
  EXPECT_EQ(Read(m_File),
            "[Night]\nMaxSteps=200\nGamma=2.2\nName=Hemicube\n"
            "\n"
            "[Day]\nMaxSteps=5\n");
  EXPECT_EQ(Get("NIGHT", "MAXSTEPS"), "200");
  EXPECT_EQ(Get("Day", "Gamma"), "<none>");
  EXPECT_EQ(Get("Evening", "MaxSteps"), "<none>");
  EXPECT_EQ(Orv_GetPrivateProfileSectionNames(m_File.c_str()), (std::vector<std::string>{"Night", "Day"}));
  EXPECT_EQ(Strays(), 0);
}

TEST_F(PrivateProfile, HandWrittenFilesReadAsTheUserMeantThem) {
  // Combines a byte order mark, CRLF ends, a key before the first header, padding around names and
  // values, quoted values, a repeated section and a last line without a line end.
  Write(
      "\xEF\xBB\xBF; presets\r\n"
      "stray=before any section\r\n"
      "  [ Night ]  \r\n"
      "  MaxSteps  =  100  \r\n"
      "Quoted=\"  two spaces  \"\r\n"
      "Single='x'\r\n"
      "Empty=\r\n"
      "[Night]\r\n"
      "MaxSteps=999\r\n"
      "Late=1");
  EXPECT_EQ(Get("Night", "MaxSteps"), "100") << "the first of duplicate keys answers";
  EXPECT_EQ(Get("Night", "Late"), "1") << "a duplicate section adds its keys";
  EXPECT_EQ(Get("Night", "Quoted"), "  two spaces  ");
  EXPECT_EQ(Get("Night", "Single"), "x");
  EXPECT_EQ(Get("Night", "Empty"), "");
  // The names asked for are trimmed as well, not just those in the file.
  EXPECT_EQ(Get(" night ", " maxsteps "), "100");
  // A key above the first header belongs to no section, and an empty section name does not reach
  // it.
  EXPECT_EQ(Get("", "stray"), "<none>");
  EXPECT_EQ(Orv_GetPrivateProfileSectionNames(m_File.c_str()), (std::vector<std::string>{"Night"}));
}

TEST_F(PrivateProfile, MalformedLinesAreIgnoredOnReadingAndKeptOnWriting) {
  // The explicit lengths must follow changes to the text. The second is essential, because a plain
  // C string would end at the zero byte: 3 characters, the zero, 6 more and the line end make 11.
  const std::string garbage = std::string("[Broken\nno equals sign\n=no key\n\x01\x02\xff binary\n[]\n", 45) +
                              std::string("nul\0byte=1\n", 11) + "[Good]\nKey=Value\n";
  Write(garbage);
  EXPECT_EQ(Get("Good", "Key"), "Value");
  // The header lacks its closing bracket, so it opens no section, and the line has no equals sign
  // to make it a key.
  EXPECT_EQ(Get("Broken", "no equals sign"), "<none>");
  EXPECT_EQ(Orv_GetPrivateProfileSectionNames(m_File.c_str()), (std::vector<std::string>{"Good"}));

  EXPECT_TRUE(Orv_WritePrivateProfileString("Good", "Other", "2", m_File.c_str()));
  // Good is the last section, so its new key lands at the very end, and the bytes before it must
  // be unchanged, the zero byte included.
  EXPECT_EQ(Read(m_File), garbage + "Other=2\n");
}

TEST_F(PrivateProfile, ValuesThatWouldChangeOnReadingAreQuoted) {
  // Read back bare, these would lose their outer spaces or quotes, or risk being taken for other
  // syntax. Each round overwrites the same key, so replacing a quoted value is covered too.
  for (const char* value : {"  lead", "trail  ", "\"quoted\"", "'single'", "a = b", "; not a comment", ""}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(Orv_WritePrivateProfileString("S", "K", value, m_File.c_str()));
    EXPECT_EQ(Get("S", "K"), value);
  }
}

TEST_F(PrivateProfile, NamesAndValuesThatBreakTheLayoutAreRefused) {
  ASSERT_TRUE(Orv_WritePrivateProfileString("Night", "MaxSteps", "100", m_File.c_str()));
  const std::string before = Read(m_File);
  // One character over the limit, the smallest length that must be refused. The last check of this
  // test covers the other side for values: exactly ORV_PROFILE_MAXVALUE characters are accepted.
  const std::string longName(ORV_PROFILE_MAXNAME + 1, 'n');
  const std::string longValue(ORV_PROFILE_MAXVALUE + 1, 'v');
  // Each row breaks one rule. Written as it stands, the value "1\n[Injected]" would end its line
  // early and start a new section, so the file would no longer read back as what was stored.
  struct Case {
    const char* what;
    std::string section, key, value;
  } cases[] = {
      {"section with ]", "Evil]\n[Other", "K", "1"},
      {"section with a line break", "Two\nLines", "K", "1"},
      {"empty section", "", "K", "1"},
      {"key with =", "Night", "Max=Steps", "1"},
      {"key starting a comment", "Night", ";K", "1"},
      {"key starting a section", "Night", "[K", "1"},
      {"empty key", "Night", "  ", "1"},
      {"value with a line break", "Night", "K", "1\n[Injected]"},
      {"value with CR", "Night", "K", "1\r"},
      {"long section", longName, "K", "1"},
      {"long key", "Night", longName, "1"},
      {"long value", "Night", "K", longValue},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Orv_WritePrivateProfileString(c.section.c_str(), c.key.c_str(), c.value.c_str(), m_File.c_str()))
        << c.what;
    // Comparing the whole file after each row shows that a refused write changes nothing, not even
    // by adding an empty section header.
    EXPECT_EQ(Read(m_File), before) << c.what;
  }
  EXPECT_TRUE(
      Orv_WritePrivateProfileString("Night", "K", std::string(ORV_PROFILE_MAXVALUE, 'v').c_str(), m_File.c_str()));
}

TEST_F(PrivateProfile, MissingFilesReadAsEmptyAndAreCreatedByWriting) {
  EXPECT_EQ(Get("Night", "MaxSteps", "fallback"), "fallback");
  // A null fallback counts as an empty string.
  EXPECT_EQ(Get("Night", "MaxSteps", nullptr), "");
  EXPECT_TRUE(Orv_GetPrivateProfileSectionNames(m_File.c_str()).empty());
  // Null key and value ask for the removal of the section. With no file the goal is already met,
  // so the call succeeds and must not create an empty file.
  EXPECT_TRUE(Orv_WritePrivateProfileString("Night", nullptr, nullptr, m_File.c_str())) << "nothing to remove";
  EXPECT_FALSE(fs::exists(m_File));
  EXPECT_TRUE(Orv_WritePrivateProfileString("Night", "MaxSteps", "1", m_File.c_str()));
  EXPECT_EQ(Read(m_File), "[Night]\nMaxSteps=1\n");
  // The folders leading to the file do not exist, and the write reports failure.
  EXPECT_FALSE(Orv_WritePrivateProfileString("Night", "MaxSteps", "1", (m_Dir + "/no/such/dir/x.cfg").c_str()));
}

TEST_F(PrivateProfile, FilesThatCannotBeReadWholeAreNeverWrittenOver) {
  // Oversized: larger than anything a presets file holds.
  {
    std::ofstream out(m_File, std::ios::binary);
    out << "[Night]\nMaxSteps=100\n";
  }
  // Growing the file pads it with zeros to one byte over the limit, while the valid section at its
  // start stays. A reader that merely stopped at the limit would still find MaxSteps.
  fs::resize_file(m_File, ORV_PROFILE_MAXFILESIZE + 1);
  EXPECT_EQ(Get("Night", "MaxSteps"), "<none>");
  EXPECT_TRUE(Orv_GetPrivateProfileSectionNames(m_File.c_str()).empty());
  // Writing rebuilds the file from what was read, so going ahead without the whole content would
  // lose the rest.
  EXPECT_FALSE(Orv_WritePrivateProfileString("Night", "MaxSteps", "1", m_File.c_str()));
  EXPECT_EQ(fs::file_size(m_File), ORV_PROFILE_MAXFILESIZE + 1);
  // The first 21 bytes are the two original lines: 8 for the header and 13 for the key, line ends
  // included.
  EXPECT_EQ(Read(m_File).substr(0, 21), "[Night]\nMaxSteps=100\n");

  // A directory in place of the file.
  const std::string dir = m_Dir + "/folder.cfg";
  fs::create_directory(dir);
  // Starts non-empty, so the later check proves that the call itself stored the empty string.
  char buffer[8] = "x";
  EXPECT_EQ(Orv_GetPrivateProfileString("Night", "MaxSteps", "", buffer, sizeof buffer, dir.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(Orv_WritePrivateProfileString("Night", "MaxSteps", "1", dir.c_str()));
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(PrivateProfile, ValuesAreCutToTheCallersBuffer) {
  ASSERT_TRUE(Orv_WritePrivateProfileString("S", "K", "abcdef", m_File.c_str()));
  // Four bytes hold three characters and the terminator, so "abcdef" becomes "abc" and the result
  // is 3, the length stored and not the full length. Filling with x exposes a missing terminator.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Orv_GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, m_File.c_str()), 3u);
  EXPECT_STREQ(buffer, "abc");
  // One byte has room for the terminator alone.
  EXPECT_EQ(Orv_GetPrivateProfileString("S", "K", "", buffer, 1, m_File.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
  // With no buffer at all the call must write nothing and return 0.
  EXPECT_EQ(Orv_GetPrivateProfileString("S", "K", "", nullptr, 0, m_File.c_str()), 0u);
}

TEST_F(PrivateProfile, KeysAndSectionsAreRemoved) {
  Write("; head\n[A]\nx=1\ny=2\n\n[B]\nz=3\n\n[a]\nw=4\n");
  EXPECT_TRUE(Orv_WritePrivateProfileString("A", "y", nullptr, m_File.c_str()));
  EXPECT_EQ(Get("A", "y"), "<none>");
  // Removal covers each section of that name in either case, so both [A] and [a] go, with the
  // blank lines that set them off. The comment at the head stays.
  EXPECT_TRUE(Orv_WritePrivateProfileString("a", nullptr, nullptr, m_File.c_str()));
  EXPECT_EQ(Read(m_File), "; head\n[B]\nz=3\n");
  EXPECT_EQ(Orv_GetPrivateProfileSectionNames(m_File.c_str()), (std::vector<std::string>{"B"}));
}

TEST_F(PrivateProfile, ReplacementKeepsLinksAndPermissionsAndLeavesNoTemporaries) {
  ASSERT_TRUE(Orv_WritePrivateProfileString("S", "K", "1", m_File.c_str()));
  ::chmod(m_File.c_str(), 0640);
  const std::string link = m_Dir + "/link.cfg";
  fs::create_symlink(m_File, link);
  // Writing through the link must replace the file it points to. Renaming onto the link itself
  // would turn it into a regular file and leave the old content in the target.
  EXPECT_TRUE(Orv_WritePrivateProfileString("S", "K", "2", link.c_str()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get("S", "K"), "2");
  struct stat st {};
  ASSERT_EQ(::stat(m_File.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits. The replacement is a new
  // file, so 0640 survives only if it is carried over.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Strays(), 0);

  // A failed replacement leaves the old file.
  EXPECT_FALSE(Orv_ReplaceFile(m_Dir.c_str(), "x", 1));
  // The folder for the new file is missing, so the replacement cannot take place.
  EXPECT_FALSE(Orv_ReplaceFile((m_Dir + "/missing/f").c_str(), "x", 1));
  EXPECT_FALSE(Orv_ReplaceFile("", "x", 1));
  EXPECT_TRUE(fs::is_directory(m_Dir));
  EXPECT_EQ(Strays(), 0);
}

TEST_F(PrivateProfile, WritersInSeveralThreadsLoseNoKey) {
  // Makes 100 distinct keys in one section. Each write reads the file, changes it and replaces it,
  // so two overlapping writes could drop a key unless they take turns.
  constexpr int kThreads = 4, kKeys = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "T" + std::to_string(t) + "K" + std::to_string(k);
        Orv_WritePrivateProfileString("Shared", key.c_str(), std::to_string(k).c_str(), m_File.c_str());
      }
    });
  // Reading starts after the last writer has ended, so a missing key means a lost update, not a
  // late one.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "T" + std::to_string(t) + "K" + std::to_string(k);
      EXPECT_EQ(Get("Shared", key.c_str()), std::to_string(k)) << key;
    }
}

}  // namespace
