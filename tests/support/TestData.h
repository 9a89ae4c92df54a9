#pragma once
// The scene texts that several tests share, kept as files under tests/data/.
// A suite that uses them defines ORV_TEST_DATA_DIR as that folder's path.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#ifndef ORV_TEST_DATA_DIR
#error "ORV_TEST_DATA_DIR must name the tests/data folder"
#endif

// The whole text of tests/data/<name>; a missing file fails the test.
inline std::string Orv_TestDataText(const std::string& name) {
  const std::string path = std::string(ORV_TEST_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing test data " << path;
    return std::string();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
