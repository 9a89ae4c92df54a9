#pragma once
// Every kind of place a writer may be pointed at, built in a test folder, and
// the check of what one write did there. Shared by the tests of each writer
// (images, presets, solutions, scene files, baked scenes), so that all of
// them are held to the same rule: a missing or regular file is written, links
// stay links and the file they finally name gets the bytes; a folder, a
// device, a named pipe or a link loop is refused and left exactly as it was;
// no temporary file remains either way.
//
// The device node is a private copy of the null device made in the test
// folder (only where the test may make device nodes), so that a faulty
// writer can never replace the system's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orv_write_test {

struct WriteCase {
  std::string name;   // for the messages of a failed check
  std::string path;   // what the writer is given
  std::string lands;  // the file (relative to the folder) that must get the bytes; empty: refused
};

inline constexpr const char* kOld = "old contents";

inline void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Makes the places in folder, their names ending in ext. Existing regular
// files hold kOld.
inline std::vector<WriteCase> MakeWriteCases(const std::string& folder, const std::string& ext) {
  namespace fs = std::filesystem;
  const auto at = [&](const std::string& name) { return folder + "/" + name + ext; };
  const auto link = [&](const std::string& to, const std::string& name) { fs::create_symlink(to, at(name)); };
  fs::create_directories(folder + "/sub");
  std::vector<WriteCase> cases = {
      {"a new file", at("new"), "new" + ext},
      {"an existing file", at("file"), "file" + ext},
      {"a link to a file", at("link"), "linked" + ext},
      {"a chain of absolute and relative links", at("chain"), "sub/end" + ext},
      {"a relative link out of a subfolder", at("sub/up"), "upper" + ext},
      {"a dangling link", at("dangling"), "created" + ext},
      {"a link to a named pipe", at("pipelink"), ""},
      {"a named pipe", at("pipe"), ""},
      {"a folder", at("folder"), ""},
      {"a link loop", at("loop1"), ""},
  };
  Put(at("file"), kOld);
  Put(at("linked"), kOld);
  link("linked" + ext, "link");
  Put(at("sub/end"), kOld);
  link(at("hop"), "chain");
  link("sub/end" + ext, "hop");
  Put(at("upper"), kOld);
  link("../upper" + ext, "sub/up");
  link("created" + ext, "dangling");
  ::mkfifo(at("pipe").c_str(), 0644);
  link("pipe" + ext, "pipelink");
  fs::create_directory(at("folder"));
  link("loop2" + ext, "loop1");
  link("loop1" + ext, "loop2");
  if (::mknod(at("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    cases.push_back({"a device node", at("device"), ""});
    link("device" + ext, "devicelink");
    cases.push_back({"a link to a device node", at("devicelink"), ""});
  }
  return cases;
}

// Every entry under folder by relative name: its kind and inode, the text of
// a link, the contents of a regular file. Pipes and devices are never opened,
// links never followed.
inline void SnapshotInto(const std::string& folder, const std::string& prefix,
                         std::map<std::string, std::string>& entries) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    const std::string name = prefix + e.path().filename().string();
    std::string& what = entries[name];
    if (S_ISLNK(st.st_mode)) {
      what = "link to " + fs::read_symlink(e.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      what = "file: " + text.str();
    } else {
      what = "mode " + std::to_string(st.st_mode) + " inode " + std::to_string(st.st_ino);
      if (S_ISDIR(st.st_mode)) SnapshotInto(e.path().string(), name + "/", entries);
    }
  }
}

inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  SnapshotInto(folder, "", entries);
  return entries;
}

// Checks one write of new bytes (other than kOld) against the case.
inline void ExpectOutcome(const WriteCase& c, bool wrote, const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after) {
  if (c.lands.empty()) {
    EXPECT_FALSE(wrote) << c.name;
    EXPECT_EQ(after, before) << c.name;
    return;
  }
  EXPECT_TRUE(wrote) << c.name;
  for (const auto& [name, what] : after) {
    if (name == c.lands) {
      EXPECT_EQ(what.rfind("file: ", 0), 0u) << c.name << ": " << name << " is " << what.substr(0, 40);
      EXPECT_NE(what, std::string("file: ") + kOld) << c.name << ": " << name << " kept its old contents";
    } else {
      const auto was = before.find(name);
      ASSERT_NE(was, before.end()) << c.name << ": left " << name << " behind";
      EXPECT_EQ(what, was->second) << c.name << ": " << name << " changed";
    }
  }
  EXPECT_EQ(after.count(c.lands), 1u) << c.name << ": " << c.lands << " missing";
  for (const auto& [name, what] : before) EXPECT_EQ(after.count(name), 1u) << c.name << ": " << name << " is gone";
}

// Runs write (the writer under test, true on success) on every case in a
// fresh folder below root.
template <typename Write>
void ForEveryWriteCase(const std::string& root, const std::string& ext, Write write) {
  const std::string folder = root + "/places";
  const std::vector<WriteCase> cases = MakeWriteCases(folder, ext);
  for (const WriteCase& c : cases) {
    const auto before = Snapshot(folder);
    const bool wrote = write(c.path);
    ExpectOutcome(c, wrote, before, Snapshot(folder));
  }
}

}  // namespace orv_write_test
