// Wolfgang Lorenz's C64 emulator test suite 2.15 (public domain), kept
// beside the project in ../shared/lorenz-2.15 (not part of it; the tests
// skip themselves when it is not there).  Each program prints its name,
// then " - OK", and LOADs the next one; on a fault it prints what it saw
// and what it expected and waits for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/d64.h"
#include "machine/run.h"

namespace morva {
namespace {

const std::string kSuite = MORVA_SOURCE_DIR "/../shared/lorenz-2.15/";

// A disk of the suite: its image, the last test of its chain, and the
// program that ends the chain (asks for the next disk, or ends the suite).
struct SuiteDisk {
  const char* image;
  const char* lastTest;
  const char* chainEnd;
};

constexpr SuiteDisk kDisks[] = {
    {"Disk1.d64", "JMPI", "BEQR"},  // BEQR on disk 1 is the request for disk 2
    {"Disk2.d64", "CPUTIMING", "IRQ"},
    {"Disk3.d64", "CIA2TB", "ANEB"},
    {"Disk4.d64", "TRAP17LXA", "FINISH"},
};

// Not tests: the end of the suite and its template.
const std::set<std::string> kNoTests = {"FINISH", "TEMPLATE"};

// Tests that read the real ROM images, which MORVA does not have.
const std::set<std::string> kNeedRoms = {"MMU"};

// What the machine does not yet do as a C64 does: these are run and their
// result shown, but not required to pass.
const std::set<std::string> kNotYetExact = {};

std::string readImage(const std::string& name) {
  std::ifstream in(kSuite + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The image with the first sector of every program but `keep` (and those
// in `alsoKeep`) filled with JAM opcodes: a LOAD of another program loads
// code that stops the run at once.
std::string withOthersJammed(std::string image, const DiskImage& disk, const std::set<std::string>& keep) {
  constexpr char kJam = 0x02;
  for (const DiskEntry& entry : disk.entries) {
    if (!isProgramEntry(entry) || keep.count(diskTypedName(entry.name)) != 0) continue;
    const size_t at = diskSectorOffset(disk.format, entry.track, entry.sector);
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(at + 4), image.begin() + static_cast<std::ptrdiff_t>(at + 256),
              kJam);
  }
  return image;
}

// A program of the disk in a 64 KiB image, and the address its SYS line gives.
struct LoadedProgram {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
  int32_t start = 0;
  int32_t end = -1;
  uint16_t entry = 0;
};

LoadedProgram loadProgram(const std::string& image, const DiskImage& disk, const DiskEntry& entry) {
  LoadedProgram p;
  std::string bytes;
  std::string reason;
  if (!readDiskFile(image, disk, entry, bytes, reason) || bytes.size() < 3) {
    ADD_FAILURE() << diskTypedName(entry.name) << ": " << reason;
    return p;
  }
  p.start = static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8);
  p.end = p.start + static_cast<int32_t>(bytes.size()) - 3;
  std::copy(bytes.begin() + 2, bytes.end(), p.memory.begin() + p.start);
  constexpr uint8_t kSys = 0x9E;
  const auto sys = std::find(p.memory.begin() + p.start, p.memory.begin() + p.end, kSys);
  unsigned value = 0;
  for (auto at = sys + 1; at != p.memory.end() && (std::isdigit(*at) || *at == ' '); ++at) {
    if (*at != ' ') value = value * 10 + static_cast<unsigned>(*at - '0');
  }
  p.entry = static_cast<uint16_t>(value);
  return p;
}

std::string lowerCase(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Every program passes alone: with no key ever pressed, it comes to its
// " - OK" (a fault waits for a key for ever) and LOADs the next program,
// which stops the run.
class LorenzDisk : public testing::TestWithParam<SuiteDisk> {};

TEST_P(LorenzDisk, EachProgramPassesAlone) {
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << kSuite << " is not there";
  std::vector<std::string> notYet;
  {
    const SuiteDisk& d = GetParam();
    const std::string image = readImage(d.image);
    DiskImage disk;
    ASSERT_TRUE(readDiskDirectory(image, disk)) << d.image;
    for (const DiskEntry& entry : disk.entries) {
      const std::string name = diskTypedName(entry.name);
      if (!isProgramEntry(entry) || name == d.chainEnd || kNoTests.count(name) != 0 || kNeedRoms.count(name) != 0) {
        continue;
      }
      SCOPED_TRACE(std::string(d.image) + ":" + name);
      const LoadedProgram p = loadProgram(image, disk, entry);
      RunOptions options;
      options.cycles = 100'000'000;
      options.input = InputSchedule{};
      const RunRecord record =
          runMachine({p.memory.data(), p.start, p.end, withOthersJammed(image, disk, {name})}, p.entry, options);
      const std::string printed = lowerCase(record.printed);
      const size_t ok = printed.find(" - ok");
      const bool passed = ok != std::string::npos && record.stop == StopReason::kJammed;
      if (kNotYetExact.count(name) != 0) {
        notYet.push_back(name + (passed ? " passes" : " fails"));
        continue;
      }
      EXPECT_TRUE(passed) << runStopLine(record) << "\n" << record.printed;
      EXPECT_EQ(printed.find(lowerCase(name)), 0u) << record.printed;  // it ran, from its start
    }
  }
  for (const std::string& line : notYet) std::cout << "not yet required: " << line << "\n";
}

// Each disk's chain of LOADs from its first program reaches the disk's
// last test, which passes and LOADs the program that ends the chain; keys
// are pressed, so that a fault waits a second and the chain goes on.  A
// test that needs the ROMs fails for good and waits for a key at each of
// its hundreds of checks: the chain stops where it is loaded and goes on
// from the program after it.  A disk with a program the machine does not
// yet pass is left out.
TEST_P(LorenzDisk, ItsChainReachesItsLastTest) {
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << kSuite << " is not there";
  const SuiteDisk& d = GetParam();
  const std::string image = readImage(d.image);
  DiskImage disk;
  ASSERT_TRUE(readDiskDirectory(image, disk));
  std::set<std::string> keep;
  std::vector<size_t> legStarts = {0};
  for (size_t k = 0; k < disk.entries.size(); ++k) {
    const std::string name = diskTypedName(disk.entries[k].name);
    if (kNotYetExact.count(name) != 0) GTEST_SKIP() << "not yet required: the chain of " << d.image;
    if (kNeedRoms.count(name) != 0) legStarts.push_back(k + 1);
    if (name != d.chainEnd && kNeedRoms.count(name) == 0) keep.insert(name);
  }
  const std::string jammed = withOthersJammed(image, disk, keep);
  for (size_t leg = 0; leg < legStarts.size(); ++leg) {
    const bool lastLeg = leg + 1 == legStarts.size();
    // The leg's last test, and the program it loads, which stops the run.
    const std::string last = lastLeg ? d.lastTest : diskTypedName(disk.entries[legStarts[leg + 1] - 2].name);
    const std::string end = lastLeg ? d.chainEnd : diskTypedName(disk.entries[legStarts[leg + 1] - 1].name);
    SCOPED_TRACE("from " + diskTypedName(disk.entries[legStarts[leg]].name) + " to " + last);
    const LoadedProgram p = loadProgram(image, disk, disk.entries[legStarts[leg]]);
    RunOptions options;
    options.cycles = 3'000'000'000;
    options.input = InputSchedule{{'x'}, true};
    const RunRecord record = runMachine({p.memory.data(), p.start, p.end, jammed}, p.entry, options);
    EXPECT_EQ(record.stop, StopReason::kJammed) << runStopLine(record);
    const std::string printed = lowerCase(record.printed);
    const size_t at = printed.rfind(lowerCase(last));
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(printed.find(" - ok", at), std::string::npos) << record.printed.substr(at);
    // It jammed in the program the leg's last test loaded: its first sector
    // is JAM from its load address on (the record keeps only the first
    // notes of a long chain, so the LOAD itself may not be among them).
    const int endIndex = findDiskEntry(disk, end);
    ASSERT_GE(endIndex, 0) << end;
    const DiskEntry& endEntry = disk.entries[static_cast<size_t>(endIndex)];
    const size_t sector = diskSectorOffset(disk.format, endEntry.track, endEntry.sector);
    const auto endLoad = static_cast<uint16_t>(static_cast<uint8_t>(image[sector + 2]) |
                                               static_cast<uint8_t>(image[sector + 3]) << 8);
    EXPECT_GE(record.stopAddress, endLoad) << runStopLine(record);
    EXPECT_LT(record.stopAddress, endLoad + 252) << runStopLine(record);
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, LorenzDisk, testing::ValuesIn(kDisks),
                         [](const testing::TestParamInfo<SuiteDisk>& disk) {
                           return std::string(disk.param.image).substr(0, 5);
                         });

}  // namespace
}  // namespace morva
