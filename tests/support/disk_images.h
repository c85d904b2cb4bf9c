// D64, D71 and D81 disk images for tests, written by cc1541 (the Debian package of the
// same name) from small files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morva {

struct DiskFile {
  std::string name;  // as cc1541 takes it: lower case gives the C64's letters
  std::string type;  // PRG, SEQ, ...
  std::vector<uint8_t> bytes;
  std::string options = std::string();  // cc1541 options for this file (-r 36 ...)
};

inline bool haveCc1541() { return std::system("command -v cc1541 >/dev/null 2>&1") == 0; }

inline std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the image `path` with cc1541; `diskOptions` such as "-4" (40 tracks).
// False (with a test failure) when cc1541 fails.
inline bool makeDisk(const std::filesystem::path& path, const std::string& diskName, const std::string& id,
                     const std::vector<DiskFile>& files, const std::string& diskOptions = std::string()) {
  // Built with append: GCC 12 warns wrongly about "literal" + std::string here.
  std::string command = "cc1541 -q ";
  auto add = [&command](const std::string& word) {
    command.append(word);
    command.push_back(' ');
  };
  add(diskOptions);
  add("-n");
  add(shellQuoted(diskName));
  add("-i");
  add(shellQuoted(id));
  for (size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path local = path.parent_path() / ("file" + std::to_string(i) + ".bin");
    writeBytes(local, files[i].bytes);
    add(files[i].options);
    add("-T");
    add(files[i].type);
    add("-f");
    add(shellQuoted(files[i].name));
    add("-w");
    add(shellQuoted(local.string()));
  }
  std::filesystem::remove(path);
  add(shellQuoted(path.string()));
  add(">/dev/null");
  const bool made = std::system(command.c_str()) == 0;
  EXPECT_TRUE(made) << command;
  return made;
}

// The sector a track and sector number give in a 35- or 40-track image.
inline size_t d64Offset(int track, int sector) {
  size_t sectors = 0;
  for (int t = 1; t < track; ++t) sectors += t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17;
  return (sectors + static_cast<size_t>(sector)) * 256;
}

// The same in a D71 (its second side, tracks 36 to 70, repeats the first)
// and in a D81 (80 tracks of 40 sectors).
inline size_t d71Offset(int track, int sector) {
  return track > 35 ? 683 * 256 + d64Offset(track - 35, sector) : d64Offset(track, sector);
}
inline size_t d81Offset(int track, int sector) { return static_cast<size_t>(40 * (track - 1) + sector) * 256; }

}  // namespace morva
