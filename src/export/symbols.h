// Which values in the program's bytes are addresses that move with the
// program: operands, immediate pairs, address words and table entries that
// point into it or into the memory it uses past its end.  The exporters
// write each as a label expression, so that a source moved to another
// origin still works.
//
// The rule for the memory past the end: the addresses from the program's
// end up to the highest one that its code uses with an absolute operand
// move with the program (cc65's BSS and heap, buffers), one past that
// included (where a heap begins), unless an area the program fixes for the
// hardware lies in between: the screen at $0400-$07FF, the bitmap and
// screen that it points the VIC at (through $D018 and $DD00), the I/O and
// ROM from $D000 on.  The moving memory ends below the first of them.
// Zero page, I/O, ROM and other constants stay numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace morva {

// How the bytes hold the address.
enum class SymbolForm : uint8_t {
  kWord,  // two bytes, low byte first (an operand, a data word, a BASIC link)
  kLow,   // one byte: the low byte of the address (an immediate, a split table)
  kHigh,  // one byte: its high byte
};

struct SymbolicValue {
  int32_t at = 0;  // the value's first byte
  SymbolForm form = SymbolForm::kWord;
  int32_t value = 0;   // the whole address, also for a kLow or kHigh byte
  int32_t anchor = 0;  // the moving address the expression is built on: value,
                       // or value + 1 for an address - 1 that lies before the program
};

struct SymbolCounts {
  int32_t operands = 0;      // absolute operands of instructions
  int32_t pairs = 0;         // immediate pairs (two kLow / kHigh values)
  int32_t words = 0;         // address words in data and BASIC links
  int32_t tableEntries = 0;  // entries of split low/high tables
  int32_t regions = 0;       // code that runs elsewhere
};

struct Symbols {
  int32_t movesTo = -1;  // [startAddress, movesTo] moves with the program
  std::vector<SymbolicValue> values;  // in the order found
  // Per address of the program from byteValueFrom on, the place in values
  // of the one that holds the byte, -1 for none.
  int32_t byteValueFrom = 0;
  std::vector<int32_t> byteValue;
  SymbolCounts counts;
};

// Decides for every operand, immediate pair, data word and table entry of
// the program whether it holds a moving address.
Symbols findSymbols(const Program& program);

// Whether `address` moves with the program.
inline bool moves(const Program& program, const Symbols& symbols, int32_t address) {
  return address >= program.startAddress && address <= symbols.movesTo && address >= 0x100;
}

// The value that holds the byte at `address`, or nullptr.
inline const SymbolicValue* symbolAt(const Symbols& symbols, int32_t address) {
  const int32_t offset = address - symbols.byteValueFrom;
  if (offset < 0 || static_cast<size_t>(offset) >= symbols.byteValue.size()) return nullptr;
  const int32_t i = symbols.byteValue[static_cast<size_t>(offset)];
  return i < 0 ? nullptr : &symbols.values[static_cast<size_t>(i)];
}

// Gives every moving address that a value of the program holds a label
// where it has none ("D" + four hex digits), as the analysis does for the
// listing: the browser and the text listing then show the symbols.
// Returns the labels added (none once the table is full).
int32_t labelSymbols(Program& program);

// "symbols: N address operands, I immediate pairs, W words, T table entries, R regions"
std::string symbolsLine(const SymbolCounts& counts);

}  // namespace morva
