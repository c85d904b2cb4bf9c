// T64 tape archives for tests, written byte by byte: a 64-byte header, the
// directory of 32-byte entries, then each file's data in turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morva {

struct TapeFile {
  std::string name;  // PETSCII, padded with blanks to 16
  uint16_t start = 0;
  std::vector<uint8_t> data;
  int end = -1;           // the end address the entry gives; -1: the right one, start + size
  uint8_t entryType = 1;  // 1 a normal file, 3 a snapshot, 0 a free slot
  uint8_t fileType = 0x82;
};

// One directory entry per file; the header's room for entries and count of
// used ones as `room` and `used` say (-1: the number of files).
inline std::string makeTape(const std::string& tapeName, const std::vector<TapeFile>& files, int room = -1,
                            int used = -1) {
  const size_t slots = files.size();
  auto word = [](std::string& out, size_t at, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out[at + static_cast<size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  std::string tape(64 + 32 * slots, '\0');
  tape.replace(0, 19, "C64 tape image file");
  word(tape, 32, 0x0101, 2);
  word(tape, 34, static_cast<uint32_t>(room < 0 ? static_cast<int>(slots) : room), 2);
  word(tape, 36, static_cast<uint32_t>(used < 0 ? static_cast<int>(files.size()) : used), 2);
  std::string name = tapeName;
  name.resize(24, ' ');
  tape.replace(40, 24, name);
  for (size_t i = 0; i < files.size(); ++i) {
    const TapeFile& f = files[i];
    const size_t at = 64 + 32 * i;
    tape[at] = static_cast<char>(f.entryType);
    tape[at + 1] = static_cast<char>(f.fileType);
    word(tape, at + 2, f.start, 2);
    word(tape, at + 4, static_cast<uint32_t>(f.end < 0 ? f.start + f.data.size() : static_cast<size_t>(f.end)), 2);
    word(tape, at + 8, static_cast<uint32_t>(tape.size()), 4);
    std::string fileName = f.name;
    fileName.resize(16, ' ');
    tape.replace(at + 16, 16, fileName);
    tape.append(f.data.begin(), f.data.end());
  }
  return tape;
}

}  // namespace morva
