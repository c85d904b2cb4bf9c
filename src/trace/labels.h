// The label table: at most 3000 labels (record 3000 stays empty), sorted by address, one per address.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace morva {

// Labels in use: the count held within 0 to 3000 even if it was damaged,
// so that nothing past record 3000 is ever touched.  The saved records
// are 0 to labelCount: the labels and the empty record after them.
int32_t labelCount(const LabelTable& table);

// The record of every address 0 to 65535 that has a label, else -1: for
// walks that look up every row's label.  The table in order (as it always
// is) takes a bit per address and the number of labels below every 64
// addresses, 10 KB; one out of order a record number per address.
class LabelIndex {
 public:
  LabelIndex() = default;  // no label anywhere
  explicit LabelIndex(const LabelTable& table);
  int16_t operator[](size_t address) const {
    if (!byAddress_.empty()) return byAddress_[address];
    if (bits_.empty()) return -1;
    const uint64_t word = bits_[address / 64];
    const uint64_t bit = uint64_t{1} << (address % 64);
    if ((word & bit) == 0) return -1;
    return static_cast<int16_t>(before_[address / 64] + std::popcount(word & (bit - 1)));
  }

 private:
  std::vector<uint64_t> bits_;      // a bit per address: it has a label
  std::vector<uint16_t> before_;    // the labels below each word of bits_
  std::vector<int16_t> byAddress_;  // for a table out of order
};
LabelIndex labelIndexByAddress(const LabelTable& table);

// Adds a label (empty name: "L" + four hex digits).  An address that already
// has a label keeps it.  Returns false when the table is full and the label
// was dropped.
bool addLabel(LabelTable& table, int32_t address, const std::string& name);
int32_t findLabelByAddress(const LabelTable& table, int32_t address);
int32_t findLabelByName(const LabelTable& table, const std::string& name);
void deleteLabel(LabelTable& table, int32_t index);
// Gives label `index` a new address and moves its record to the place that
// keeps the table sorted.  Refused (false) when another label already
// stands at that address or the address lies outside 0 to 65535.
bool moveLabel(LabelTable& table, int32_t index, int32_t address);
// Every record empty and count 0.
void clearLabels(LabelTable& table);

}  // namespace morva
