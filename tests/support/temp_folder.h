// A temporary folder for the lifetime of a test, removed with everything
// in it at the end; while `entered` it is also the current directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace morva {

class TempFolder {
 public:
  enum Mode { kStayOutside, kEnter };

  explicit TempFolder(const std::string& tag, Mode mode = kStayOutside) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("morva-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
      return;
    }
    path_ = pattern;
    if (mode == kEnter) enter();
  }
  // Makes the folder the current directory until the end.
  void enter() {
    if (oldDir_.empty()) oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    if (!oldDir_.empty()) std::filesystem::current_path(oldDir_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::filesystem::path oldDir_;
};

// The whole of a file ("" when it cannot be read), and a file written
// whole (made, or cut to its new bytes).
// A read that fails half-way (a /proc file of a process that ended after
// the open gives ESRCH) makes the stream buffer throw; that is "" too.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return "";
  }
}

inline void putFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace morva
