// What known code says about addresses held in the bytes: immediate pairs
// and table reads that end up in a vector, in the operand of a jmp or jsr,
// behind a jmp (...), or on the stack before an rts.
#pragma once

#include <cstdint>
#include <vector>

#include "analyse/code_map.h"

namespace morva {

enum class FindingKind : uint8_t {
  kPointer,     // an immediate pair: `target` is the address
  kWordTable,   // address words at `low`, low byte first ("single" when only one is read)
  kSplitTable,  // low bytes at `low`, high bytes at `high`, entry k at low + k and high + k
};

struct CodeFinding {
  FindingKind kind = FindingKind::kPointer;
  int32_t at = 0;        // the instruction where the address is used
  int32_t target = 0;    // kPointer
  int32_t low = 0;       // kWordTable, kSplitTable
  int32_t high = 0;      // kSplitTable
  bool single = false;   // kWordTable: one word read without an index
  bool minusOne = false; // pushed for an rts: every address is its target - 1
  bool operator==(const CodeFinding&) const = default;
};

// The low bytes of the vectors a program sets to have its code called:
// BASIC's and the KERNAL's RAM vectors, and the processor's at the top.
inline constexpr int32_t kVectorAddresses[] = {
    0x0300, 0x0302, 0x0304, 0x0306, 0x0308, 0x030A,                          // BASIC
    0x0314, 0x0316, 0x0318, 0x031A, 0x031C, 0x031E, 0x0320, 0x0322, 0x0324,  // IRQ, BRK, NMI, KERNAL
    0x0326, 0x0328, 0x032A, 0x032C, 0x032E, 0x0330, 0x0332,                  // ... STOP ... SAVE
    0xFFFA, 0xFFFC, 0xFFFE,                                                  // NMI, reset, IRQ
};

// Looks through every known instruction of the map, in address order.
std::vector<CodeFinding> findCodePatterns(const CodeMap& map);

// The addresses that known code makes of two immediate loads at most four
// instructions apart with no rts, rti or jmp between (lda #<x / ldx #>x,
// either byte first), sorted.
std::vector<int32_t> immediatePairAddresses(const CodeMap& map);

}  // namespace morva
