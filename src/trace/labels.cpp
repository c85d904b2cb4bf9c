#include "trace/labels.h"

#include <cstring>

#include "text/hex.h"

namespace morva {

namespace {

// The address a probe sees: records at or past count are empty.
int32_t probeAddress(const LabelTable& table, int32_t count, int32_t index) {
  if (index < 0 || index >= count) return kEmptyLabelAddress;
  return table.records[static_cast<size_t>(index)].address;
}

}  // namespace

int32_t labelCount(const LabelTable& table) {
  if (table.count < 0) return 0;
  return table.count > kMaxLabels ? kMaxLabels : table.count;
}

LabelIndex::LabelIndex(const LabelTable& table) {
  const int32_t count = labelCount(table);
  bool inOrder = true;  // every address within 0 to 65535 and above the one before
  for (int32_t i = 0; i < count && inOrder; ++i) {
    const int32_t address = table.records[static_cast<size_t>(i)].address;
    inOrder = address >= 0 && address < kAddressSpace &&
              (i == 0 || address > table.records[static_cast<size_t>(i) - 1].address);
  }
  if (!inOrder) {
    byAddress_.assign(kAddressSpace, -1);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t address = table.records[static_cast<size_t>(i)].address;
      if (address >= 0 && address < kAddressSpace) byAddress_[static_cast<size_t>(address)] = static_cast<int16_t>(i);
    }
    return;
  }
  // In order, a record's number is the count of labels below its address.
  bits_.assign(kAddressSpace / 64, 0);
  before_.assign(kAddressSpace / 64, 0);
  for (int32_t i = 0; i < count; ++i) {
    const auto address = static_cast<uint32_t>(table.records[static_cast<size_t>(i)].address);
    bits_[address / 64] |= uint64_t{1} << (address % 64);
  }
  int running = 0;
  for (size_t w = 0; w < bits_.size(); ++w) {
    before_[w] = static_cast<uint16_t>(running);
    running += std::popcount(bits_[w]);
  }
}

LabelIndex labelIndexByAddress(const LabelTable& table) { return LabelIndex(table); }

bool addLabel(LabelTable& table, int32_t address, const std::string& name) {
  const int32_t count = labelCount(table);
  // The first record whose address is not below the new one.  The records
  // are sorted, so a binary search finds the same place as a scan upward.
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (table.records[static_cast<size_t>(mid)].address < address) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  const int32_t i = low;
  if (i < count && table.records[static_cast<size_t>(i)].address == address) {
    return true;  // the label already there keeps its name
  }
  if (count >= kMaxLabels) return false;  // full: the new label is dropped

  for (int32_t j = count - 1; j >= i; --j) {
    table.records[static_cast<size_t>(j) + 1] = table.records[static_cast<size_t>(j)];
  }
  LabelRecord& record = table.records[static_cast<size_t>(i)];
  record.address = address;
  if (name.empty()) {
    std::string generated(1, 'L');
    generated += hex4(address);
    record.name = makeLabelName(generated);
  } else {
    record.name = makeLabelName(name);
  }
  table.count = count + 1;
  return true;
}

int32_t findLabelByAddress(const LabelTable& table, int32_t address) {
  const int32_t count = labelCount(table);
  if (count == 0 || table.records[0].address > address ||
      table.records[static_cast<size_t>(count) - 1].address < address) {
    return -1;
  }
  int32_t step = 1;
  while (step < count) step *= 2;
  int32_t i = 0;
  int zeroRounds = 0;
  for (;;) {
    step /= 2;
    const int32_t probe = probeAddress(table, count, i);
    if (address == probe) return i;
    if (address > probe) {
      i += step;
    } else {
      i -= step;
    }
    if (step == 0 && ++zeroRounds == 2) return -1;
  }
}

int32_t findLabelByName(const LabelTable& table, const std::string& name) {
  const std::array<char, kLabelNameLength> wanted = makeLabelName(name);
  const int32_t count = labelCount(table);
  for (int32_t i = 0; i < count; ++i) {
    if (std::memcmp(table.records[static_cast<size_t>(i)].name.data(), wanted.data(), kLabelNameLength) ==
        0) {
      return i;
    }
  }
  return -1;
}

void deleteLabel(LabelTable& table, int32_t index) {
  const int32_t count = labelCount(table);
  if (index < 0 || index >= count) return;
  for (int32_t j = index; j < count - 1; ++j) {
    table.records[static_cast<size_t>(j)] = table.records[static_cast<size_t>(j) + 1];
  }
  table.count = count - 1;
  table.records[static_cast<size_t>(table.count)].address = kEmptyLabelAddress;
}

bool moveLabel(LabelTable& table, int32_t index, int32_t address) {
  const int32_t count = labelCount(table);
  if (index < 0 || index >= count || table.count > kMaxLabels) return false;
  if (address < 0 || address >= kAddressSpace) return false;
  const int32_t other = findLabelByAddress(table, address);
  if (other != -1 && other != index) return false;

  LabelRecord moved = table.records[static_cast<size_t>(index)];
  moved.address = address;
  int32_t i = index;
  // Slide the records between the old and the new place by one.
  while (i > 0 && table.records[static_cast<size_t>(i) - 1].address > address) {
    table.records[static_cast<size_t>(i)] = table.records[static_cast<size_t>(i) - 1];
    --i;
  }
  while (i + 1 < count && table.records[static_cast<size_t>(i) + 1].address < address) {
    table.records[static_cast<size_t>(i)] = table.records[static_cast<size_t>(i) + 1];
    ++i;
  }
  table.records[static_cast<size_t>(i)] = moved;
  return true;
}

void clearLabels(LabelTable& table) {
  for (LabelRecord& record : table.records) {
    record.address = kEmptyLabelAddress;
    record.name.fill(' ');
  }
  table.count = 0;
}

}  // namespace morva
