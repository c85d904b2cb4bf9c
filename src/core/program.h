// The program apart from the editing state: its bytes in the 64 KiB of the
// C64, the loaded range, the class of every address, the labels and the
// user's comments.  What a project saves, an export reads and the analysis
// works on.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/address_evidence.h"

namespace morva {

// Class of one byte of the C64 address space.
using ByteClass = uint8_t;

enum : ByteClass {
  kClassWrong = 0,        // outside the loaded program
  kClassBasic = 1,
  kClassAsm = 2,
  kClassSprite = 3,
  kClassCharacter = 4,
  kClassMultiSprite = 5,
  kClassMultiCharacter = 6,
  kClassHexDump = 7,
  kClassAsciiDump = 8,
  kClassWordDump = 9,
  kClass32BitDump = 10,
  kClass16BitDump = 11,
  kClass8BitDump = 12,
  kClassHiRes = 13,
  kClassMultiHiRes = 14,
  kClassUnknown = 15,
};

constexpr int32_t kAddressSpace = 65536;
constexpr int32_t kEmptyLabelAddress = 65536;  // address of an unused label record
constexpr int kLabelRecords = 3001;             // records 0 to 3000
// Labels in use at most: record 3000 always stays the empty record that
// follows the last label (the project and undo files save it too).
constexpr int32_t kMaxLabels = kLabelRecords - 1;
constexpr int kLabelNameLength = 16;

struct LabelRecord {
  int32_t address = kEmptyLabelAddress;
  std::array<char, kLabelNameLength> name{};  // padded with blanks
};

struct LabelTable {
  std::array<LabelRecord, kLabelRecords> records{};
  int32_t count = 0;
};

// One byte for each of the 65536 addresses, all 0 at first.  Kept in memory
// of its own that the system hands over already cleared, so that a run
// writes only the pages of the addresses it uses: a short export would
// otherwise spend a tenth of its time clearing 32 pages it never reads.
class ByteMap {
 public:
  ByteMap() : bytes_(cleared()) {}
  ByteMap(const ByteMap& other) : bytes_(copied(other.data())) {}
  ByteMap& operator=(const ByteMap& other) {
    if (this != &other) std::memcpy(data(), other.data(), size());
    return *this;
  }
  // A map moved from is never empty: one moved into a new map is cleared,
  // one moved into an existing map holds that map's bytes.
  ByteMap(ByteMap&& other) : bytes_(std::exchange(other.bytes_, cleared())) {}
  ByteMap& operator=(ByteMap&& other) {
    std::swap(bytes_, other.bytes_);
    return *this;
  }

  uint8_t& operator[](size_t address) { return bytes_.get()[address]; }
  const uint8_t& operator[](size_t address) const { return bytes_.get()[address]; }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  static constexpr size_t size() { return kAddressSpace; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size(); }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  void fill(uint8_t value) { std::memset(data(), value, size()); }
  // Every byte 0 again: the pages are given back, and read as zero until
  // written (a map not written yet costs nothing to clear).
  void clear();
  bool operator==(const ByteMap& other) const { return std::memcmp(data(), other.data(), size()) == 0; }

 private:
  struct Unmap {
    void operator()(uint8_t* bytes) const;
  };
  using Bytes = std::unique_ptr<uint8_t, Unmap>;
  static Bytes cleared();
  static Bytes copied(const uint8_t* from);
  Bytes bytes_;
};

// Code that the program copies elsewhere and runs there: the bytes from
// `first` to `last` (inclusive) of the program run at `runAddress`.  The
// listing and the exports show them at their run address; a label on one
// of their rows names the run address of that row (the label table keeps
// it at the row's address in the program).
struct Region {
  int32_t first = 0;
  int32_t last = 0;
  int32_t runAddress = 0;
  bool operator==(const Region&) const = default;
};

struct Program {
  ByteMap memory;   // the MemoryImage
  ByteMap classes;  // the ClassMap (kClassWrong everywhere at first)
  // Counts the changes of memory and classes (writeByte, setClass), so that
  // what is worked out from them (the cross-reference index) is rebuilt
  // only after a change.
  uint64_t contentVersion = 0;

  int32_t startAddress = 0;
  int32_t endAddress = 0;  // inclusive; below startAddress when nothing was loaded
  // The load address as the program file holds it: two bytes, fewer for a
  // file shorter than that (which then loads nothing, from $0000), none
  // when it was loaded without one.  The export gives a one-byte file back
  // from it.
  std::string programHeader;
  // Loaded without the two-byte header (-h): the file's bytes start at
  // startAddress.
  bool loadedWithoutHeader = false;

  LabelTable labels;
  // The address of every entry point, in the order they came: index k is
  // named "Entry" + hex2(k) in labels (the names repeat after 256).  An
  // entry point whose label no longer has that name (a later one at the
  // same address took it, or the user renamed it) is no longer one.
  std::vector<uint16_t> entryPoints;
  // The user's notes, one per address (0 to 65535), UTF-8 text without line breaks.
  std::map<uint16_t, std::string> comments;
  // The regions that run elsewhere, by first address, none overlapping.
  std::vector<Region> regions;
  // What the last analysis's runs showed of the bytes used as addresses.
  AddressEvidence addressEvidence;
};

// Adds a region that overlaps none of `regions`, in order of first
// address; false, and nothing added, for one that overlaps.
bool addRegion(std::vector<Region>& regions, const Region& region);
// The region that holds the program's address `address`, or nullptr.
const Region* regionAt(const Program& program, int32_t address);
// The region whose run addresses hold `address`, or nullptr.
const Region* regionRunning(const Program& program, int32_t address);
// The run address of the program's address `address` (itself outside regions).
int32_t runAddressOf(const Program& program, int32_t address);
// Where an address stands in the program: a run address of a region that
// lies outside the loaded range is the region's place; any other address
// is itself.
int32_t programAddressOf(const Program& program, int32_t address);

// Every image and class access takes the address modulo 65536.
inline uint16_t wrapAddress(int32_t address) { return static_cast<uint16_t>(address & 0xFFFF); }

inline uint8_t readByte(const Program& program, int32_t address) {
  return program.memory[wrapAddress(address)];
}
inline int32_t readWord(const Program& program, int32_t address) {
  return readByte(program, address) + 256 * readByte(program, address + 1);
}
inline void writeByte(Program& program, int32_t address, int32_t value) {
  program.memory[wrapAddress(address)] = static_cast<uint8_t>(value & 0xFF);
  ++program.contentVersion;
}
inline ByteClass readClass(const Program& program, int32_t address) {
  return program.classes[wrapAddress(address)];
}
inline void setClass(Program& program, int32_t address, int32_t code) {
  program.classes[wrapAddress(address)] = static_cast<ByteClass>(code & 0xFF);
  ++program.contentVersion;
}

// Bytes of the loaded range (0 when nothing was loaded).
size_t loadedLength(const Program& program);

// A label name as stored: padded with blanks or cut to 16 characters.
std::array<char, kLabelNameLength> makeLabelName(const std::string& name);
// A stored name without its trailing blanks.
std::string trimmedName(const LabelRecord& record);
// The same, as a view of the record.
inline std::string_view trimmedNameView(const LabelRecord& record) {
  size_t n = record.name.size();
  while (n > 0 && record.name[n - 1] == ' ') --n;
  return std::string_view(record.name.data(), n);
}

}  // namespace morva
