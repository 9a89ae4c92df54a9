// The one rule of every writer: where a path finally leads, what may be
// replaced there, and the whole-file replacement that follows it; and the
// identity of files that keeps outputs off inputs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_SameFile.h"
#include "platform/Orv_WriteTarget.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WriteTargetCases.h"

namespace fs = std::filesystem;
using namespace orv_write_test;

namespace {

class WriteTarget : public ::testing::Test {
 protected:
  // Declared before m_Dir, which is initialised from it.
  orv_test::ScratchDir m_Scratch{"orv_write_"};
  const std::string m_Dir = m_Scratch.Path();
};

TEST_F(WriteTarget, EveryPathResolvesToTheFileItFinallyNamesOrIsRefusedWithItsKind) {
  const std::vector<WriteCase> cases = MakeWriteCases(m_Dir, ".dat");
  // Maps the name of each refused case to a piece of the expected message. A refused case without
  // an entry here makes the lookup throw, so new ones must be added.
  const std::map<std::string, std::string> reasons = {
      {"a link to a named pipe", "named pipe"}, {"a named pipe", "named pipe"}, {"a folder", "folder"},
      {"a link loop", "too many levels"},       {"a device node", "device"},    {"a link to a device node", "device"}};
  for (const WriteCase& c : cases) {
    const Orv_WriteTarget t = Orv_ResolveWriteTarget(c.path);
    // An empty landing place marks a path that must be refused.
    if (c.lands.empty()) {
      EXPECT_FALSE(t.Writable()) << c.name;
      EXPECT_NE(t.refusal.find(reasons.at(c.name)), std::string::npos) << c.name << ": " << t.refusal;
      continue;
    }
    EXPECT_TRUE(t.Writable()) << c.name << ": " << t.refusal;
    // Both sides are brought to one form before comparing. The weak variant is needed because a
    // new file or the target of a dangling link does not exist yet.
    EXPECT_EQ(fs::weakly_canonical(t.path), fs::weakly_canonical(m_Dir + "/" + c.lands)) << c.name;
    // In just these two cases the path is writable although nothing is there yet.
    EXPECT_EQ(t.exists, c.name != "a new file" && c.name != "a dangling link") << c.name;
  }
  EXPECT_FALSE(Orv_ResolveWriteTarget("").Writable());
}

TEST_F(WriteTarget, ReplaceFileWritesThroughLinksAndRefusesAllButRegularFiles) {
  ForEveryWriteCase(m_Dir, ".dat", [](const std::string& path) {
    std::string why;
    const bool ok = Orv_ReplaceFile(path.c_str(), "new bytes", 9, &why);
    // The reason must be filled in exactly when the call fails.
    EXPECT_EQ(ok, why.empty()) << why;
    return ok;
  });
}

TEST_F(WriteTarget, TheRenameIsRefusedWhenSomethingElseTookTheTargetsPlace) {
  const std::string target = m_Dir + "/late.dat";
  std::string temp;
  // The target is resolved while its place is still free; the pipe created below stands for a
  // change between that check and the rename.
  const int fd = Orv_CreateTempBeside(Orv_ResolveWriteTarget(target), temp);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // The temporary file shares the target's folder, since a rename cannot cross file systems.
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(m_Dir));
  ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
  // A plain rename would silently replace the pipe, so the target has to be looked at again just
  // before it.
  EXPECT_FALSE(Orv_RenameOnto(temp, target));
  EXPECT_TRUE(fs::is_fifo(target));
  // The refused rename also cleans up its temporary file.
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(WriteTarget, AReplacedFileKeepsItsPermissions) {
  const std::string file = m_Dir + "/kept.dat";
  Put(file, kOld);
  ::chmod(file.c_str(), 0640);
  // The relative target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("kept.dat", m_Dir + "/alias.dat");
  ASSERT_TRUE(Orv_ReplaceFile((m_Dir + "/alias.dat").c_str(), "x", 1));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A size of 1 shows that the new content went through the link into the file itself.
  EXPECT_EQ(st.st_size, 1);
}

TEST_F(WriteTarget, SameFileKnowsAFileByWhatItIsNotByItsName) {
  const std::string file = m_Dir + "/a.dat";
  Put(file, kOld);
  // Has the same bytes as a.dat but is a separate file, so comparing contents would give the wrong
  // answer.
  Put(m_Dir + "/b.dat", kOld);
  fs::create_symlink(file, m_Dir + "/link.dat");
  fs::create_hard_link(file, m_Dir + "/hard.dat");
  fs::create_directory(m_Dir + "/sub");
  EXPECT_TRUE(Orv_SameFile(file, m_Dir + "/link.dat"));
  EXPECT_TRUE(Orv_SameFile(file, m_Dir + "/hard.dat"));
  EXPECT_TRUE(Orv_SameFile(file, m_Dir + "/sub/../a.dat"));
  EXPECT_FALSE(Orv_SameFile(file, m_Dir + "/b.dat"));
  // Equal names are not enough: a missing file has no identity to compare.
  EXPECT_FALSE(Orv_SameFile(m_Dir + "/missing.dat", m_Dir + "/missing.dat"));
  EXPECT_FALSE(Orv_SameFile(file, ""));
}

}  // namespace
