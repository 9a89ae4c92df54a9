// The host's writers (output images, scene files, exported scenes) under the
// one rule of every writer, the placement of an export's companion files, and
// the record of every file an import read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/Bitmap.h"
#include "host/CornellBox.h"
#include "host/SceneExport.h"
#include "host/SceneFile.h"
#include "host/SceneImport.h"
#include "platform/Orv_SameFile.h"
#include "tests/support/HostSceneTest.h"
#include "tests/support/TestData.h"
#include "tests/support/WriteTargetCases.h"

namespace fs = std::filesystem;
using namespace orv_write_test;

namespace {

using WritersKeepFiles = HostSceneDirTest;

// Compares with Orv_SameFile instead of string equality, so a test does not depend on how the
// import spelled the path.
bool Recorded(const std::vector<std::string>& files, const fs::path& file) {
  return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return Orv_SameFile(f, file); });
}

TEST_F(WritersKeepFiles, ImagesFollowTheRule) {
  const Bitmap image(4, 4);
  // The helper picks the paths and calls the writer for them; the writer only has to return
  // whether it succeeded.
  ForEveryWriteCase(dir.string(), ".png", [&](const std::string& path) {
    std::string error;
    return image.Save(path, error);
  });
}

TEST_F(WritersKeepFiles, SceneFilesFollowTheRule) {
  BuildCornellBox(ip);
  ForEveryWriteCase(dir.string(), ".orvscene", [&](const std::string& path) {
    std::string error;
    return SaveSceneFile(path, ip, error);
  });
}

TEST_F(WritersKeepFiles, ExportedScenesFollowTheRule) {
  BuildCornellBox(ip);
  // A .glb file carries its buffer inside, so this covers an export to a single file. Companion
  // files have their own tests below.
  ForEveryWriteCase(dir.string(), ".glb", [&](const std::string& path) {
    SceneExportResult result;
    std::string error;
    return ExportScene(path, ip, 0, result, error);
  });
}

TEST_F(WritersKeepFiles, ACompanionFileGoesThroughItsLinkAndIsRefusedWhenNotAFile) {
  BuildCornellBox(ip);
  const fs::path real = dir / "real";
  fs::create_directory(real);
  // The scene's link leads to real/box.gltf; its buffer is real/box.bin,
  // itself a link to a file.
  fs::create_symlink(real / "box.gltf", dir / "scene.gltf");
  Put((real / "buffer.dat").string(), kOld);
  // A distinctive mode, checked again after the export, to show that writing through the link
  // keeps the permissions of the file behind it.
  fs::permissions(real / "buffer.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative, so it resolves from the link's own directory, real.
  fs::create_symlink("buffer.dat", real / "box.bin");
  SceneExportResult result;
  std::string error;
  ASSERT_TRUE(ExportScene((dir / "scene.gltf").string(), ip, 0, result, error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "scene.gltf"));
  EXPECT_TRUE(fs::is_symlink(real / "box.bin"));
  EXPECT_TRUE(fs::is_regular_file(real / "box.gltf"));
  EXPECT_GT(fs::file_size(real / "buffer.dat"), 1000u);
  EXPECT_EQ(fs::status(real / "buffer.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The three entries are box.gltf, box.bin and buffer.dat, so the export left no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(real), fs::directory_iterator()), 3);

  // A buffer name held by a pipe: nothing is placed, not even the scene.
  ::mkfifo((dir / "piped.bin").c_str(), 0644);
  // Taken after the pipe is made, so the pipe is in both snapshots and any difference comes from
  // the export.
  const auto before = Snapshot(dir.string());
  EXPECT_FALSE(ExportScene((dir / "piped.gltf").string(), ip, 0, result, error));
  EXPECT_NE(error.find("piped.bin"), std::string::npos) << error;
  EXPECT_NE(error.find("named pipe"), std::string::npos) << error;
  EXPECT_EQ(Snapshot(dir.string()), before);
}

TEST_F(WritersKeepFiles, AnExportNeverReplacesAFileItMustKeep) {
  BuildCornellBox(ip);
  SceneExportResult result;
  std::string error;
  ASSERT_TRUE(ExportScene((dir / "s.gltf").string(), ip, 0, result, error)) << error;
  // The renamed scene still refers to its buffer as s.bin. Exporting s.gltf again would put a new
  // buffer under that name and change what t.gltf reads.
  fs::rename(dir / "s.gltf", dir / "t.gltf");  // t.gltf reads s.bin
  const auto before = Snapshot(dir.string());
  const std::vector<std::string> keep = {(dir / "t.gltf").string(), (dir / "s.bin").string()};
  SceneExportOptions options;
  options.keep = keep;
  // s.gltf no longer exists and is not in the keep list, so the companion s.bin alone causes the
  // refusal. The unchanged snapshot shows that the scene file was not written either.
  EXPECT_FALSE(ExportScene((dir / "s.gltf").string(), ip, 0, result, error, options));
  EXPECT_NE(error.find("s.bin"), std::string::npos) << error;
  EXPECT_EQ(Snapshot(dir.string()), before);
  // The refused export left no s.gltf, so the list is worked out from the path: the scene first,
  // then its buffer.
  EXPECT_EQ(SceneExportFiles((dir / "s.gltf").string()),
            (std::vector<std::string>{(dir / "s.gltf").string(), (dir / "s.bin").string()}));
}

TEST_F(WritersKeepFiles, AnImportRecordsEveryFileItRead) {
  BuildCornellBox(ip);
  SceneExportResult written;
  std::string error;
  ASSERT_TRUE(ExportScene((dir / "s.gltf").string(), ip, 0, written, error)) << error;
  // The image has to lie beside room.obj and room.mtl before the import, since the test expects it
  // among the files read.
  ASSERT_TRUE(Bitmap(2, 2).Save((dir / "wood.png").string(), error)) << error;
  std::ofstream(dir / "room.mtl") << Orv_TestDataText("wood_room/room.mtl");
  std::ofstream(dir / "room.obj") << Orv_TestDataText("wood_room/room.obj");
  // Clears the scene that was exported, so the import starts from an empty one.
  ip->Reset();

  SceneImportResult gltf;
  ASSERT_TRUE(ImportScene((dir / "s.gltf").string(), ip, gltf, error)) << error;
  EXPECT_TRUE(Recorded(gltf.files, dir / "s.gltf"));
  EXPECT_TRUE(Recorded(gltf.files, dir / "s.bin"));
  ip->Reset();
  SceneImportResult obj;
  ASSERT_TRUE(ImportScene((dir / "room.obj").string(), ip, obj, error)) << error;
  for (const char* name : {"room.obj", "room.mtl", "wood.png"}) EXPECT_TRUE(Recorded(obj.files, dir / name)) << name;
  // s.bin lies in the same directory but belongs to the other scene. The record therefore holds
  // what this import read, not what it found beside the file.
  EXPECT_FALSE(Recorded(obj.files, dir / "s.bin"));
}

}  // namespace
