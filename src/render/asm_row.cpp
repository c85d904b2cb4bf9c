#include "render/asm_row.h"

#include <string_view>

#include "text/hex.h"
#include "trace/instructions.h"
#include "trace/labels.h"

namespace morva {

namespace {

// What the listing writes before an operand value: "#$", "($" or " $"
// after the mnemonic, by the signs the mode opens with.
std::string_view operandPrefix(const OperandShape& shape) {
  if (shape.open == "#") return "#$";
  return shape.open == "(" ? "($" : " $";
}

// operandAddress and addressNote with the label of value (index) looked
// up once for both.
void addOperandAddress(const Program& program, SpanText& text, int32_t value, int32_t index) {
  if (index >= 0 && index < kLabelRecords) {
    addSpan(text, trimmedNameView(program.labels.records[static_cast<size_t>(index)]), kColourLabel);
    return;
  }
  char digits[4];
  putHex4(digits, value);
  addSpan(text, std::string_view(digits, sizeof digits), kColourOperand);
}

void addAddressNote(const Program& program, SpanText& text, int32_t value, int32_t index) {
  if (index < 0 || index >= kLabelRecords) return;
  // " (hhhh)"
  char note[7] = {' ', '(', 0, 0, 0, 0, ')'};
  putHex4(note + 2, value);
  const std::string_view digits(note + 2, 4);
  const LabelRecord& record = program.labels.records[static_cast<size_t>(index)];
  // Branch targets are named "L" + the address; repeating it adds nothing.
  const std::string_view name(record.name.data(), record.name.size());
  const bool branchName = name.substr(0, 1) == "L" && name.substr(1, 4) == digits &&
                          name.substr(5).find_first_not_of(' ') == std::string_view::npos;
  if (branchName) return;
  addSpan(text, std::string_view(note, sizeof note), kColourText);
}

}  // namespace

void operandAddress(const Program& program, SpanText& text, int32_t value) {
  addOperandAddress(program, text, value, findLabelByAddress(program.labels, value));
}

void addressNote(const Program& program, SpanText& text, int32_t value) {
  addAddressNote(program, text, value, findLabelByAddress(program.labels, value));
}

void quotedChar(SpanText& text, int b) {
  if (b < 32 || b > 127) return;
  const char glyph = static_cast<char>(b);
  addSpan(text, " '", kColourText);
  addSpan(text, std::string_view(&glyph, 1), kColourCharacter);
  addSpan(text, "'", kColourText);
}

int32_t asmRowEnd(const Program& program, int32_t address, bool& flowBreak) {
  const InstructionRow& row = instructionOf(readByte(program, address));
  flowBreak = endsFlow(row.flow);
  return address + row.length;
}

void asmRow(const Program& program, int32_t address, Row& row) {
  SpanText& text = row.text;
  const int opcode = readByte(program, address);
  const int byte = readByte(program, address + 1);

  addSpan(text, mnemonicOf(opcode), kColourMnemonic);

  const OperandShape& shape = operandShapeOf(opcode);
  if (shape.field == OperandField::kAccumulator) {
    addSpan(text, " a", kColourText);
  } else if (shape.field != OperandField::kNone) {
    addSpan(text, operandPrefix(shape), kColourText);
    const int32_t value = shape.field == OperandField::kWord     ? readWord(program, address + 1)
                          : shape.field == OperandField::kBranch ? branchTarget(address, byte)
                                                                 : byte;
    // An address operand's label is looked up once, for the operand and its note.
    // A run address of a region without a label of its own takes the label
    // of the row that runs there; a branch inside a region shows where it
    // goes at the run address.
    const bool named = namesAddress(shape.field);
    int32_t label = named ? findLabelByAddress(program.labels, value) : -1;
    if (label < 0 && named && !program.regions.empty()) {
      label = findLabelByAddress(program.labels, programAddressOf(program, value));
    }
    const int32_t shown = shape.field == OperandField::kBranch ? runAddressOf(program, value) : value;
    if (named) {
      addOperandAddress(program, text, shown, label);
    } else {
      char digits[2];
      putHex2(digits, byte);
      addSpan(text, std::string_view(digits, sizeof digits), kColourOperand);
      quotedChar(text, byte);
    }
    addSpan(text, shape.close, kColourText);
    if (named) addAddressNote(program, text, shown, label);
  }

  row.next = asmRowEnd(program, address, row.flowBreak);
}

}  // namespace morva
