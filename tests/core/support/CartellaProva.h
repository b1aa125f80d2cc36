#pragma once
// An empty folder of the running test under the system's temp folder, named
// after the process and the test so that parallel runs never share one.
// The fixture removes it in TearDown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path CartellaProva(const std::string& prefisso) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / (prefisso + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}
