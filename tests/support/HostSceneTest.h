#pragma once
// Fixtures for host tests that use the process's one core interface: every
// test starts and ends with an empty scene and default settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/Interface.h"
#include "tests/support/ScratchDir.h"

class HostSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip = GetCOREInterface();
    ip->Reset();
  }
  void TearDown() override { ip->Reset(); }
  Interface* ip = nullptr;
};

// The same, with a fresh folder for the test's files.
class HostSceneDirTest : public HostSceneTest {
 protected:
  void SetUp() override {
    HostSceneTest::SetUp();
    m_Scratch = std::make_unique<orv_test::ScratchDir>("orvhost_");
    dir = m_Scratch->Path();
  }
  void TearDown() override {
    HostSceneTest::TearDown();
    m_Scratch.reset();
  }
  std::filesystem::path dir;

 private:
  std::unique_ptr<orv_test::ScratchDir> m_Scratch;
};
