// A temporary station directory for a test: created empty, made the station directory, and
// removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/files.h"

class TempStationDir {
 public:
  TempStationDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velt-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    previous_ = StationDir();
    SetStationDir(path_);
  }
  ~TempStationDir() {
    SetStationDir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempStationDir(const TempStationDir&) = delete;
  TempStationDir& operator=(const TempStationDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a host file below the directory (parents created), bytes exactly as given.
  void Put(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_, previous_;
};
