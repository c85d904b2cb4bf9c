#include "core/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "text/cp437.h"
#include "core/crt.h"
#include "core/d64.h"
#include "core/disk_pick.h"
#include "core/regular_file.h"

namespace morva {

namespace {

constexpr int kBlockSize = 16;
// What a listing of an image's files reads at most: a file larger is no image.
constexpr int64_t kLargestImage = static_cast<int64_t>(std::max(kMaxDiskImageSize, kMaxCrtSize));
constexpr int32_t kStarSpan = 1024;

bool pathExists(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::stat(name.c_str(), &info) == 0;
}

// A file error, which ends the run.  The message is made of names as typed
// (UTF-8) and shown in code page 437, as everything on screen.
RunStop loadError(const std::string& message) { return RunStop{utf8ToCp437(message), kExitFileError}; }

RunStop fileError(const std::string& name, const std::string& reason) {
  return loadError("Cannot load program file \"" + name + "\": " + reason);
}

}  // namespace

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

namespace {

// The load itself, from any source of bytes: `read(buffer, n)` gives up to n
// more bytes and returns how many it gave.
template <typename Read>
void loadFrom(Workspace& ws, long length, Read read) {
  Console& con = ws.console;

  // The two-byte header, low byte first; a file too short for it gives 0
  // (its one byte is kept, but is no load address).
  ws.program.programHeader.clear();
  ws.program.loadedWithoutHeader = ws.startOption >= 0;
  if (!ws.program.loadedWithoutHeader) {
    uint8_t header[2] = {0, 0};
    for (long i = 0; i < std::min(length, 2L); ++i) {
      if (read(header + i, 1) == 1) ws.program.programHeader += static_cast<char>(header[i]);
    }
    ws.program.startAddress = length >= 2 ? header[0] + 256 * header[1] : 0;
  } else {
    ws.program.startAddress = ws.startOption;
  }
  // Minus 3 with or without a header: the loaded range is defined that way.
  ws.program.endAddress = ws.program.startAddress + static_cast<int32_t>(length) - 3;

  con.write("  Starting address: ");
  con.writeLine(hex4(ws.program.startAddress));
  con.write("  Reading file (");
  con.write(std::to_string(length));
  con.writeLine(" bytes)");

  // One star per started KiB; each is blanked again when its block is read.
  const int32_t stars = std::max<int32_t>(0, (ws.program.endAddress - ws.program.startAddress) / kStarSpan) + 1;
  con.write("  ");
  for (int32_t i = 0; i < stars; ++i) con.write("*");
  // Back to the first star, which may lie some rows up when the row overflowed.
  const int rowsDown = static_cast<int>((2 + int64_t{stars}) / kColumns);
  con.locate(std::max(1, con.cursorRow() - rowsDown), 3);

  uint8_t block[kBlockSize];
  for (int64_t p = ws.program.startAddress; p <= ws.program.endAddress; p += kBlockSize) {
    const size_t got = read(block, kBlockSize);
    // Only what the file holds is stored: past its end the image keeps what
    // it had (zero), also where a file longer than 64 KiB has wrapped round.
    for (size_t i = 0; i < got; ++i) {
      writeByte(ws, static_cast<int32_t>((p + static_cast<int64_t>(i)) & 0xFFFF), block[i]);
    }
    if (p % kStarSpan == 0) con.write(" ");
  }
  con.writeLine();
}

}  // namespace

void loadProgramBytes(Workspace& ws, const std::string& bytes) {
  size_t at = 0;
  loadFrom(ws, static_cast<long>(bytes.size()), [&bytes, &at](uint8_t* buffer, size_t n) {
    const size_t got = std::min(n, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, got);
    at += got;
    return got;
  });
}

namespace {

// A name as typed: the file to open and, for the form IMAGE:NAME when no
// file has the whole name, the name of the file in the image.
struct ProgramName {
  std::string path;     // the file to open
  std::string shown;    // the file's name as typed
  std::string inImage;  // the name after the colon (may be empty)
  bool named = false;   // the form IMAGE:NAME
};

ProgramName splitProgramName(const std::string& typed) {
  ProgramName name{resolveProgramName(typed), typed, std::string()};
  if (pathExists(name.path)) return name;
  // A C64 name may hold a colon too (a disk tool writes one where the drive
  // would read a separator): the image's name ends at the last colon after
  // which a file of that name exists.
  for (size_t colon = typed.rfind(':'); colon != std::string::npos && colon > 0; colon = typed.rfind(':', colon - 1)) {
    const std::string image = resolveProgramName(typed.substr(0, colon));
    if (pathExists(image)) return ProgramName{image, typed.substr(0, colon), typed.substr(colon + 1), true};
  }
  return name;
}

}  // namespace

std::string programFilePath(const std::string& typed) { return splitProgramName(typed).path; }

namespace {

// The bytes of the file a name as typed opens (never written, and a missing
// one is not made), at most maxBytes of them, and whether they are a disk
// or tape image (then with its directory).  False with the reason when the
// file cannot be read, or is a disk image whose directory is damaged.
bool readNamedFile(const ProgramName& name, int64_t maxBytes, std::string& bytes, DiskImage& disk, bool& isDisk,
                   std::string& problem) {
  if (!readWholeFile(name.path, maxBytes, bytes, problem)) return false;
  isDisk = readDiskDirectory(bytes, disk);
  // A disk whose directory cannot be read is refused as a whole, never
  // taken for one large program.
  problem = disk.damage;
  return problem.empty();
}

// "disk image" or "tape image", as messages name the image.
std::string imageKind(const DiskImage& disk) { return std::string(imageMedium(disk.format)) + " image"; }

// The message for a name that is no file and whose part before a colon is no image.
std::string noImageProblem(const std::string& path) {
  return "no such file, and " + path + " is no D64, D71, D81, T64 or CRT image";
}

std::string diskFileProblem(const DiskImage& disk, const std::string& image, const std::string& file,
                            const std::string& reason) {
  return "Cannot load \"" + file + "\" from " + imageKind(disk) + " \"" + image + "\": " + reason;
}

// The bytes of the file that `wanted` names in the disk (a name as typed,
// "*" at its end matching any rest); false with the whole report.
bool pickByName(const std::string& imageName, const std::string& image, const DiskImage& disk,
                const std::string& wanted, std::string& bytes, std::string& problem) {
  const int index = findDiskEntry(disk, wanted);
  if (index < 0) {
    problem =
        "Cannot load program file \"" + imageName + "\": the " + imageKind(disk) + " holds no file \"" + wanted + "\"";
    return false;
  }
  const DiskEntry& entry = disk.entries[static_cast<size_t>(index)];
  std::string reason;
  if (!isProgramEntry(entry)) {
    reason = "it is a " + diskTypeName(entry.type) + " file, not a PRG file";
  } else if (readDiskFile(image, disk, entry, bytes, reason)) {
    return true;
  }
  problem = diskFileProblem(disk, imageName, diskTypedName(entry.name), reason);
  return false;
}

// What the reader set right in the entry, on a row of its own before the load's.
void showNote(Console& con, const DiskEntry& entry) {
  if (!entry.note.empty()) con.writeLine("  " + entry.note);
}

// Loads a file of the disk image: the one the name names, else the one the
// user picks from the list (when `ask`).
std::optional<RunStop> loadFromDisk(Workspace& ws, const ProgramName& name, const std::string& image,
                                    const DiskImage& disk, bool ask) {
  std::string bytes;
  std::string problem;
  if (name.named) {
    if (!pickByName(name.path, image, disk, name.inImage, bytes, problem)) return loadError(problem);
    showNote(ws.console, disk.entries[static_cast<size_t>(findDiskEntry(disk, name.inImage))]);
    loadProgramBytes(ws, bytes);
    return std::nullopt;
  }
  if (!ask) return fileError(name.path, "a " + imageKind(disk) + ": name one of its files as " + name.shown + ":NAME");
  const bool anyProgram = std::any_of(disk.entries.begin(), disk.entries.end(), isProgramEntry);
  if (!anyProgram) return fileError(name.path, "the " + imageKind(disk) + " holds no PRG file");
  const int index = askDiskFile(ws.console, disk);
  if (index < 0) return loadError("No file chosen from " + imageKind(disk) + " \"" + name.path + "\"");
  const DiskEntry& entry = disk.entries[static_cast<size_t>(index)];
  if (!readDiskFile(image, disk, entry, bytes, problem)) {
    return loadError(diskFileProblem(disk, name.path, diskTypedName(entry.name), problem));
  }
  // From here on the run names the file as IMAGE:NAME would (the export header).
  ws.typedFileName = name.shown + ":" + diskTypedName(entry.name);
  ws.fileName = upperCase(ws.typedFileName);
  showNote(ws.console, entry);
  loadProgramBytes(ws, bytes);
  return std::nullopt;
}

// Why IMAGE:N names no chip of the cartridge, or empty (and then `index`
// is the chip): N is its number in the list.
std::string namedChipProblem(const Cartridge& cart, const std::string& wanted, int& index) {
  if (!cart.damage.empty()) return "a damaged cartridge: " + cart.damage;
  if (cartridgeAnswerProblem(cart, wanted, index).empty()) return std::string();
  return "the cartridge holds no chip \"" + wanted + "\" (its chips are 1 to " + std::to_string(cart.chips.size()) + ")";
}

// Loads a chip of the cartridge: the one IMAGE:N names, else the one the
// user picks from the list (when `ask`).
std::optional<RunStop> loadFromCartridge(Workspace& ws, const ProgramName& name, Cartridge& cart, bool ask) {
  int index = -1;
  if (name.named || !cart.damage.empty()) {
    const std::string problem = namedChipProblem(cart, name.inImage, index);
    if (!problem.empty()) return fileError(name.path, problem);
  } else {
    if (!ask) return fileError(name.path, "a cartridge: name one of its chips as " + name.shown + ":N");
    index = askCartridgeChip(ws.console, cart);
    if (index < 0) return loadError("No chip chosen from cartridge \"" + name.path + "\"");
    ws.typedFileName = name.shown + ":" + std::to_string(index + 1);
    ws.fileName = upperCase(ws.typedFileName);
  }
  loadProgramBytes(ws, chipProgramFile(cart.chips[static_cast<size_t>(index)]));
  ws.cartridge = std::move(cart);
  return std::nullopt;
}

// The chip that IMAGE:N names, as a program file; false with the whole report.
bool pickChip(const ProgramName& name, const Cartridge& cart, std::string& bytes, std::string& problem) {
  int index = -1;
  problem = namedChipProblem(cart, name.inImage, index);
  if (!problem.empty()) {
    problem = "Cannot load program file \"" + name.path + "\": " + problem;
    return false;
  }
  bytes = chipProgramFile(cart.chips[static_cast<size_t>(index)]);
  return true;
}

}  // namespace

std::string typedProgramName(const Workspace& ws) {
  return ws.typedFileName.empty() ? ws.fileName : ws.typedFileName;
}

std::optional<RunStop> openAndLoadProgram(Workspace& ws, bool ask) {
  const std::string typed = typedProgramName(ws);
  if (typed.empty()) return fileError(typed, "no file name given");
  const ProgramName name = splitProgramName(typed);

  std::string bytes;
  DiskImage disk;
  bool isDisk = false;
  std::string problem;
  ws.cartridge = Cartridge{};
  if (!readNamedFile(name, kMaxProgramFileSize, bytes, disk, isDisk, problem)) return fileError(name.path, problem);
  if (isDisk) return loadFromDisk(ws, name, bytes, disk, ask);
  if (Cartridge cart; readCartridge(bytes, cart)) return loadFromCartridge(ws, name, cart, ask);
  if (name.named) return fileError(typed, noImageProblem(name.path));
  loadProgramBytes(ws, bytes);
  return std::nullopt;
}

bool readProgramFile(const std::string& typed, std::string& bytes, std::string& problem) {
  const ProgramName name = splitProgramName(typed);
  DiskImage disk;
  bool isDisk = false;
  if (!readNamedFile(name, kMaxProgramFileSize, bytes, disk, isDisk, problem)) return false;
  if (!name.named) return true;
  if (Cartridge cart; !isDisk && readCartridge(bytes, cart)) return pickChip(name, cart, bytes, problem);
  if (!isDisk) {
    problem = noImageProblem(name.path);
    return false;
  }
  const std::string image = std::move(bytes);
  return pickByName(name.path, image, disk, name.inImage, bytes, problem);
}

bool listDiskPrograms(const std::string& typed, std::vector<std::string>& names, std::vector<std::string>& hidden,
                      std::string& kind) {
  names.clear();
  hidden.clear();
  const ProgramName name = splitProgramName(typed);
  if (name.named) return false;
  // A file larger than any image or cartridge is neither: not read whole.
  std::string bytes;
  DiskImage disk;
  bool isDisk = false;
  std::string problem;
  if (!readNamedFile(name, kLargestImage, bytes, disk, isDisk, problem)) return false;
  if (Cartridge cart; !isDisk && readCartridge(bytes, cart)) {
    // Chips are named by their number; a damaged cartridge is refused when it is loaded.
    for (size_t i = 0; i < std::max<size_t>(cart.chips.size(), 1); ++i) names.push_back(typed + ":" + std::to_string(i + 1));
    kind = "cartridge";
    return true;
  }
  if (!isDisk) return false;
  kind = imageKind(disk);
  for (size_t i = 0; i < disk.entries.size(); ++i) {
    const DiskEntry& entry = disk.entries[i];
    if (!isProgramEntry(entry)) continue;
    // The name as typed picks the first file of that name, as LOAD does.
    const std::string picked = diskTypedName(entry.name);
    if (findDiskEntry(disk, picked) == static_cast<int>(i)) {
      names.push_back(typed + ":" + picked);
    } else {
      hidden.push_back(picked);
    }
  }
  return true;
}

bool readImageOf(const std::string& typed, std::string& image, int& entry) {
  image.clear();
  entry = -1;
  const ProgramName name = splitProgramName(typed);
  DiskImage disk;
  bool isDisk = false;
  std::string problem;
  if (!name.named || !readNamedFile(name, static_cast<int64_t>(kMaxDiskImageSize), image, disk, isDisk, problem) ||
      !isDisk) {
    image.clear();
    return false;
  }
  entry = findDiskEntry(disk, name.inImage);
  return true;
}

std::string imageNoteOf(const std::string& typed) {
  std::string image;
  int entry = -1;
  DiskImage disk;
  if (!readImageOf(typed, image, entry) || entry < 0 || !readDiskDirectory(image, disk)) return std::string();
  return disk.entries[static_cast<size_t>(entry)].note;
}

bool diskProgramStem(const std::string& typed, std::string& stem) {
  const ProgramName name = splitProgramName(typed);
  if (!name.named) return false;
  std::string bytes;
  DiskImage disk;
  bool isDisk = false;
  std::string problem;
  const bool read = readNamedFile(name, kLargestImage, bytes, disk, isDisk, problem);
  // A cartridge's chip is named by its number: "chip-N".
  if (Cartridge cart; read && !isDisk && readCartridge(bytes, cart)) {
    stem = "chip-" + diskFileStem(name.inImage);
    return true;
  }
  std::string wanted = name.inImage;
  if (!wanted.empty() && wanted.back() == '*') wanted.pop_back();
  stem = diskFileStem(wanted);
  if (!stem.empty()) return true;
  // Nothing of the name can name a file: its place in the directory does.
  int index = -1;
  if (read && isDisk) index = findDiskEntry(disk, name.inImage);
  stem = index < 0 ? "file" : "file-" + std::to_string(index + 1);
  return true;
}

}  // namespace morva
