/*
 * Holds the memory handling behind ByteMap and the helpers for loaded length, label names and
 * relocated regions. Each ByteMap owns one mapping of kAddressSpace bytes, made in cleared() and
 * released by Unmap. Region lookups translate between a byte's place in the program and the
 * address it runs at, and rely on addRegion to keep the regions sorted and apart.
 */
#include "core/program.h"

#include <sys/mman.h>

#include <algorithm>

namespace morva {

// Mapped on its own, not taken from the heap: a fresh mapping is zero
// without a page being written (calloc clears what the heap has already).
ByteMap::Bytes ByteMap::cleared() {
  void* bytes = ::mmap(nullptr, kAddressSpace, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not a null pointer, so a null test would miss it.
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  return Bytes(static_cast<uint8_t*>(bytes));
}

// Reads kAddressSpace bytes from the source and writes every page of the new map, so a copy loses
// the saving of untouched pages.
ByteMap::Bytes ByteMap::copied(const uint8_t* from) {
  Bytes bytes = cleared();
  std::memcpy(bytes.get(), from, kAddressSpace);
  return bytes;
}

void ByteMap::clear() {
  // A private anonymous mapping reads as zero after MADV_DONTNEED.
  if (::madvise(data(), kAddressSpace, MADV_DONTNEED) != 0) fill(0);
}

void ByteMap::Unmap::operator()(uint8_t* bytes) const { ::munmap(bytes, kAddressSpace); }

// Both ends count: $0801 to $0900 is 256 bytes. The 64-bit sum cannot overflow, and an end below
// the start gives 0.
size_t loadedLength(const Program& program) {
  const int64_t length = int64_t{program.endAddress} - program.startAddress + 1;
  return length > 0 ? static_cast<size_t>(length) : 0;
}

std::array<char, kLabelNameLength> makeLabelName(const std::string& name) {
  std::array<char, kLabelNameLength> out;
  out.fill(' ');
  for (size_t i = 0; i < name.size() && i < out.size(); ++i) out[i] = name[i];
  return out;
}

std::string trimmedName(const LabelRecord& record) { return std::string(trimmedNameView(record)); }

}  // namespace morva

namespace morva {

// The pointer goes into program.regions, so adding or removing regions can invalidate it.
const Region* regionAt(const Program& program, int32_t address) {
  for (const Region& region : program.regions) {
    if (address >= region.first && address <= region.last) return &region;
  }
  return nullptr;
}

// addRegion does not compare run addresses, so two regions may share some; the one first in the
// list then wins.
const Region* regionRunning(const Program& program, int32_t address) {
  for (const Region& region : program.regions) {
    if (address >= region.runAddress && address <= region.runAddress + region.last - region.first) return &region;
  }
  return nullptr;
}

int32_t runAddressOf(const Program& program, int32_t address) {
  const Region* region = regionAt(program, address);
  return region == nullptr ? address : region->runAddress + address - region->first;
}

// The loaded range is tested first, so a run address inside it stays as it is and this does not
// always undo runAddressOf. With $1000-$10FF running at $C000 and $C010 not loaded, $C010 gives
// $1010.
int32_t programAddressOf(const Program& program, int32_t address) {
  if (address >= program.startAddress && address <= program.endAddress) return address;
  const Region* region = regionRunning(program, address);
  return region == nullptr ? address : region->first + address - region->runAddress;
}

// Both ends are inclusive: after $1000-$10FF, a region starting at $10FF is refused and one
// starting at $1100 is accepted.
bool addRegion(std::vector<Region>& regions, const Region& region) {
  for (const Region& other : regions) {
    if (region.first <= other.last && other.first <= region.last) return false;
  }
  const auto at = std::find_if(regions.begin(), regions.end(), [&](const Region& r) { return r.first > region.first; });
  regions.insert(at, region);
  return true;
}

}  // namespace morva
