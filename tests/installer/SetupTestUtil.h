#pragma once
// What the setup program's tests share: a loose archive (setup.arch) of
// chosen files in a scratch folder, a registry of the test's own, and a
// scripted user that acts on the pages in turn.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "installer/ORV_ArchiveWriter.h"
#include "installer/ORV_HeadlessSetupUi.h"
#include "installer/ORV_SetupTemplates.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

namespace orv_test {

struct SetupFile {
  std::string name, destination;
  Bytes data;
  uint32_t flags = 0;
};

// Writes setup.arch of the files into folder; the path of a program without
// an archive beside it, for ORV_Installer::Start.
inline std::string WriteLooseSetup(const ScratchDir& folder, const std::vector<SetupFile>& files) {
  Bytes arch;
  for (const SetupFile& file : files)
    EXPECT_TRUE(Orv_AppendArchiveRecord(arch, file.name, file.destination, file.flags, file.data));
  WriteBytes(folder.File("setup.arch"), arch);
  WriteBytes(folder.File("setup-program"), Bytes(16, 0));
  return folder.File("setup-program");
}

// ORVANE_REGISTRY set to a file of the test's own for its lifetime.
class ScopedRegistry {
 public:
  ScopedRegistry() : m_File(m_Folder.File("registry")) { setenv("ORVANE_REGISTRY", m_File.c_str(), 1); }
  ~ScopedRegistry() { unsetenv("ORVANE_REGISTRY"); }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;
  const std::string& File() const { return m_File; }

 private:
  ScratchDir m_Folder;
  std::string m_File;
};

inline void ClickItem(ORV_DialogPage& page, int id) {
  page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED});
}
inline void TypePath(ORV_DialogPage& page, const std::string& path) {
  page.SetItemText(ORV_IDC_PATH, path);
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_PATH, ORV_NOTIFY_CHANGE});
}

// Acts on the pages in turn, one step a page; a page beyond the script is
// left open (which stops the setup). Every page it saw is recorded.
class ScriptedUser {
 public:
  using Step = std::function<void(ORV_DialogPage&)>;
  explicit ScriptedUser(std::vector<Step> steps) : m_Steps(std::move(steps)) {}
  ORV_HeadlessSetupUi::User AsUser() {
    return [this](ORV_DialogPage& page) {
      m_Seen.push_back(page.Template().caption);
      if (m_Next < m_Steps.size()) m_Steps[m_Next++](page);
    };
  }
  const std::vector<std::string>& Seen() const { return m_Seen; }

 private:
  std::vector<Step> m_Steps;
  size_t m_Next = 0;
  std::vector<std::string> m_Seen;
};

inline ScriptedUser::Step Click(int id) {
  return [id](ORV_DialogPage& page) { ClickItem(page, id); };
}
inline ScriptedUser::Step ChooseFolder(const std::string& path) {
  return [path](ORV_DialogPage& page) {
    TypePath(page, path);
    ClickItem(page, ORV_IDC_BUTTON1);
  };
}

}  // namespace orv_test
