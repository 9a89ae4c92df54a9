#pragma once
// Fixture for host tests that use the process's one core interface: every
// test starts and ends with an empty scene and default settings.

#include <gtest/gtest.h>

#include "host/Interface.h"

class HostSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip = GetCOREInterface();
    ip->Reset();
  }
  void TearDown() override { ip->Reset(); }
  Interface* ip = nullptr;
};

#include <unistd.h>

#include <filesystem>
#include <string>

// The same, with a fresh directory for the test's files.
class HostSceneDirTest : public HostSceneTest {
 protected:
  void SetUp() override {
    HostSceneTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("orvhost_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    HostSceneTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};
