// orvane-pack end to end, in-process: its outputs read back through
// ORV_Archive, its refusals leave the files as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installer/ORV_Archive.h"
#include "installer/ORV_PackTool.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// Runs the packing tool's main function inside the test process and judges it by its exit code and
// the files it leaves. Pack puts the program name in front of the arguments, and the fixture
// supplies a small program, a compressible text and a noise file as inputs. Successful outputs go
// back through ORV_Archive, as a packed program, a bare archive or an ini list. Refused requests
// must return 1 and leave inputs and output path untouched.
int Pack(std::vector<std::string> args) {
  args.insert(args.begin(), "orvane-pack");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  // The pointers refer to the strings in args, so args may not change from here until Orv_PackMain
  // has returned.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return Orv_PackMain(static_cast<int>(argv.size()), argv.data());
}

class PackToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(m_Dir.File("setup-program"), BytesOf("the setup program"));
    WriteBytes(m_Dir.File("readme.txt"), BytesOf(std::string(2000, 'r')));
    WriteBytes(m_Dir.File("setup.dat"), NoiseBytes(1000));
  }
  // Joins the parts into the tool's entry form, such as 0:<folder>/readme.txt:%p/readme.txt. The
  // source is a full path, so the tests do not depend on the working folder.
  std::string Entry(const char* flags, const char* name, const char* destination) const {
    return std::string(flags) + ":" + m_Dir.File(name) + ":" + destination;
  }
  ScratchDir m_Dir;
};

}  // namespace

TEST_F(PackToolTest, APackedProgramCarriesItsEntries) {
  ASSERT_EQ(
      Pack({"--program", m_Dir.File("setup-program"), "-o", m_Dir.File("setup"),
            Entry("0", "readme.txt", "%p\\orvane\\readme.txt"), Entry("2", "setup.dat", "%p\\orvane\\setup.dat")}),
      0);
  const Bytes packed = ReadBytes(m_Dir.File("setup"));
  ASSERT_GT(packed.size(), 102400u);
  // The program text is 17 bytes long and must stand unchanged at the front, ahead of the padding.
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 17), BytesOf("the setup program"));
  ORV_Archive archive;
  std::string why;
  ASSERT_TRUE(archive.Open(m_Dir.File("setup").c_str(), m_Dir.Path().c_str(), &why)) << why;
  ASSERT_EQ(archive.Entries().size(), 2u);
  // The source was given as a full path, but the record keeps just its last part as the name.
  EXPECT_EQ(archive.Entries()[1]->m_Name, "setup.dat");
  EXPECT_EQ(archive.Entries()[1]->m_Flags, 2u);
  Bytes data;
  ASSERT_TRUE(archive.ReadEntry(*archive.FindEntry("readme.txt"), data));
  EXPECT_EQ(data, ReadBytes(m_Dir.File("readme.txt")));
  ASSERT_TRUE(archive.ReadEntry(*archive.FindEntry("setup.dat"), data));
  EXPECT_EQ(data, ReadBytes(m_Dir.File("setup.dat")));
  // The packed program can be run; the loose archive is no program.
  struct stat info;
  ASSERT_EQ(stat(m_Dir.File("setup").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(Pack({"-o", m_Dir.File("setup.arch"), Entry("0", "readme.txt", "%p\\orvane\\readme.txt")}), 0);
  ASSERT_EQ(stat(m_Dir.File("setup.arch").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
}

TEST_F(PackToolTest, WithoutAProgramItWritesTheLooseArchive) {
  ASSERT_EQ(Pack({"-o", m_Dir.File("setup.arch"), Entry("0", "readme.txt", "%p/readme.txt")}), 0);
  ORV_Archive archive;
  ASSERT_TRUE(archive.OpenArchiveFile(m_Dir.File("setup.arch").c_str(), 0));
  ASSERT_EQ(archive.Entries().size(), 1u);
  // 12 + 1 + 11 + 1 + 14 is 39: with no program given there is no padding, and the first record
  // starts at byte 0.
  EXPECT_EQ(archive.Entries()[0]->m_DataOffset, 12 + 1 + 11 + 1 + 14);
}

TEST_F(PackToolTest, TheIniListsTheEntriesAsLooseFiles) {
  ASSERT_EQ(Pack({"--ini", "-o", m_Dir.File("setup.ini"), Entry("0", "readme.txt", "%p\\readme.txt"),
                  Entry("1", "setup.dat", "%p\\setup.dat")}),
            0);
  ORV_Archive archive;
  archive.AddLooseEntries(m_Dir.File("setup.ini").c_str());
  ASSERT_EQ(archive.Entries().size(), 2u);
  // Unlike an archive record, an ini entry keeps the whole source path, because the file is later
  // read from that place.
  EXPECT_EQ(archive.Entries()[1]->m_Name, m_Dir.File("setup.dat"));
  EXPECT_EQ(archive.Entries()[1]->m_Flags, 1u);
  EXPECT_TRUE(archive.EntryAvailable(m_Dir.File("readme.txt")));
}

TEST_F(PackToolTest, BadRequestsFailAndWriteNothing) {
  // After the two incomplete requests come a source that does not exist, a destination without %p,
  // flags that are no number, an unknown option, and --ini together with --program.
  const std::vector<std::vector<std::string>> requests = {
      {"-o", m_Dir.File("out")},                    // no entries
      {Entry("0", "readme.txt", "%p/readme.txt")},  // no output
      {"-o", m_Dir.File("out"), Entry("0", "missing.txt", "%p/missing.txt")},
      {"-o", m_Dir.File("out"), Entry("0", "readme.txt", "../readme.txt")},
      {"-o", m_Dir.File("out"), "zero:" + m_Dir.File("readme.txt") + ":%p/x"},
      {"-o", m_Dir.File("out"), "--frobnicate", Entry("0", "readme.txt", "%p/x")},
      {"--ini", "--program", m_Dir.File("setup-program"), "-o", m_Dir.File("out"), Entry("0", "readme.txt", "%p/x")},
  };
  for (const auto& request : requests) {
    EXPECT_EQ(Pack(request), 1) << request[0];
    // ReadBytes gives an empty vector for a file that cannot be opened, so this holds when the
    // output was not created.
    EXPECT_TRUE(ReadBytes(m_Dir.File("out")).empty()) << request[0];
  }
}

// The output path is tried once as an entry's source and once as the program. Both hold data the
// tool still has to read, so writing there would destroy the input.
TEST_F(PackToolTest, TheOutputNeverReplacesAnInput) {
  const Bytes before = ReadBytes(m_Dir.File("readme.txt"));
  EXPECT_EQ(Pack({"--program", m_Dir.File("setup-program"), "-o", m_Dir.File("readme.txt"),
                  Entry("0", "readme.txt", "%p/readme.txt")}),
            1);
  EXPECT_EQ(ReadBytes(m_Dir.File("readme.txt")), before);
  EXPECT_EQ(Pack({"--program", m_Dir.File("setup-program"), "-o", m_Dir.File("setup-program"),
                  Entry("0", "readme.txt", "%p/readme.txt")}),
            1);
  EXPECT_EQ(ReadBytes(m_Dir.File("setup-program")), BytesOf("the setup program"));
}

TEST_F(PackToolTest, AProgramTooLargeToPadIsRefused) {
  // One byte more than the 102400 that padding can reach.
  WriteBytes(m_Dir.File("big-program"), Bytes(102401, 7));
  EXPECT_EQ(Pack({"--program", m_Dir.File("big-program"), "-o", m_Dir.File("out"),
                  Entry("0", "readme.txt", "%p/readme.txt")}),
            1);
  EXPECT_TRUE(ReadBytes(m_Dir.File("out")).empty());
}
