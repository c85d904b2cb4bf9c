#include "core/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/cp437.h"

namespace morva {

namespace {

constexpr int kBlockSize = 16;
constexpr int32_t kStarSpan = 1024;

bool pathExists(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::stat(name.c_str(), &info) == 0;
}

[[noreturn]] void fileError(Workspace& ws, const std::string& name, const std::string& reason) {
  stopProgram(ws, "Cannot load program file \"" + utf8ToCp437(name) + "\": " + reason, kExitFileError);
}

}  // namespace

std::string upperCase(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string resolveProgramName(const std::string& typed) {
  if (pathExists(typed)) return typed;
  // The file's own name in upper case (folders as typed), then the whole text.
  const size_t slash = typed.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string upperBase = typed.substr(0, base) + upperCase(typed.substr(base));
  if (pathExists(upperBase)) return upperBase;
  const std::string upper = upperCase(typed);
  if (pathExists(upper)) return upper;
  return typed;
}

void loadProgram(Workspace& ws, std::FILE* file, long length) {
  Console& con = ws.console;

  // The two-byte header, low byte first; a file too short for it gives 0.
  if (ws.startOption < 0) {
    int low = 0;
    int high = 0;
    if (length >= 2) {
      low = std::fgetc(file);
      high = std::fgetc(file);
      if (low == EOF) low = 0;
      if (high == EOF) high = 0;
    }
    ws.startAddress = low + 256 * high;
  } else {
    ws.startAddress = ws.startOption;
  }
  // Minus 3 with or without a header: the loaded range is defined that way.
  ws.endAddress = ws.startAddress + static_cast<int32_t>(length) - 3;

  con.write("  Starting address: ");
  con.writeLine(hex4(ws.startAddress));
  con.write("  Reading file (");
  con.write(std::to_string(length));
  con.writeLine(" bytes)");

  // One star per started KiB; each is blanked again when its block is read.
  const int32_t stars = std::max<int32_t>(0, (ws.endAddress - ws.startAddress) / kStarSpan) + 1;
  con.write("  ");
  for (int32_t i = 0; i < stars; ++i) con.write("*");
  // Back to the first star, which may lie some rows up when the row overflowed.
  const int rowsDown = static_cast<int>((2 + int64_t{stars}) / kColumns);
  con.locate(std::max(1, con.cursorRow() - rowsDown), 3);

  uint8_t block[kBlockSize];
  for (int64_t p = ws.startAddress; p <= ws.endAddress; p += kBlockSize) {
    const size_t got = std::fread(block, 1, kBlockSize, file);
    // Only what the file holds is stored: past its end the image keeps what
    // it had (zero), also where a file longer than 64 KiB has wrapped round.
    for (size_t i = 0; i < got; ++i) {
      writeByte(ws, static_cast<int32_t>((p + static_cast<int64_t>(i)) & 0xFFFF), block[i]);
    }
    if (p % kStarSpan == 0) con.write(" ");
  }
  con.writeLine();
}

void openAndLoadProgram(Workspace& ws) {
  const std::string typed = ws.typedFileName.empty() ? ws.fileName : ws.typedFileName;
  if (typed.empty()) fileError(ws, typed, "no file name given");
  const std::string name = resolveProgramName(typed);

  // Read only: the program file is never written, and a missing one is not made.
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) fileError(ws, name, std::strerror(errno));

  struct stat info {};
  std::string problem;
  if (::fstat(fileno(file), &info) != 0) {
    problem = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else if (info.st_size > kMaxProgramFileSize) {
    problem = "the file holds " + std::to_string(static_cast<long long>(info.st_size)) +
              " bytes, more than the " + std::to_string(kMaxProgramFileSize) + " MORVA reads";
  }
  if (!problem.empty()) {
    std::fclose(file);
    fileError(ws, name, problem);
  }

  loadProgram(ws, file, static_cast<long>(info.st_size));
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) fileError(ws, name, std::strerror(readErrno));
}

}  // namespace morva
