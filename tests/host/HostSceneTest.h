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
