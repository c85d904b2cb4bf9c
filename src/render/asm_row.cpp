#include "render/asm_row.h"

#include <string_view>

#include "render/row_comment.h"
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
void writeOperandAddress(Workspace& ws, int32_t value, int32_t index) {
  Console& con = ws.console;
  if (index >= 0 && index < kLabelRecords) {
    con.setColor(kColourLabel);
    con.write(trimmedNameView(ws.program.labels.records[static_cast<size_t>(index)]));
  } else {
    char digits[4];
    putHex4(digits, value);
    con.setColor(kColourOperand);
    con.write(std::string_view(digits, sizeof digits));
  }
  con.setColor(kColourText);
}

void writeAddressNote(Workspace& ws, int32_t value, int32_t index) {
  if (index < 0 || index >= kLabelRecords) return;
  // " (hhhh)"
  char note[7] = {' ', '(', 0, 0, 0, 0, ')'};
  putHex4(note + 2, value);
  const std::string_view digits(note + 2, 4);
  const LabelRecord& record = ws.program.labels.records[static_cast<size_t>(index)];
  // Branch targets are named "L" + the address; repeating it adds nothing.
  const std::string_view name(record.name.data(), record.name.size());
  const bool branchName = name.substr(0, 1) == "L" && name.substr(1, 4) == digits &&
                          name.substr(5).find_first_not_of(' ') == std::string_view::npos;
  if (branchName) return;
  Console& con = ws.console;
  con.setColor(kColourText);
  con.write(std::string_view(note, sizeof note));
}

}  // namespace

void operandAddress(Workspace& ws, int32_t value) {
  writeOperandAddress(ws, value, findLabelByAddress(ws.program.labels, value));
}

void addressNote(Workspace& ws, int32_t value) {
  writeAddressNote(ws, value, findLabelByAddress(ws.program.labels, value));
}

void quotedChar(Workspace& ws, int b) {
  if (b < 32 || b > 127) return;
  Console& con = ws.console;
  con.setColor(kColourText);
  con.write(" '");
  con.setColor(kColourCharacter);
  const char glyph = static_cast<char>(b);
  con.write(std::string_view(&glyph, 1));
  con.setColor(kColourText);
  con.write("'");
}

int32_t writeInstruction(Workspace& ws, PageState& state, int32_t address) {
  Console& con = ws.console;
  const int opcode = readByte(ws, address);
  const std::string_view mnemonic = mnemonicOf(opcode);
  const int byte = readByte(ws, address + 1);
  const int32_t word = readWord(ws, address + 1);
  const int32_t target = branchTarget(address, byte);

  con.setColor(kColourMnemonic);
  con.write(mnemonic);
  con.setColor(kColourText);

  const OperandShape& shape = operandShapeOf(opcode);
  if (shape.field == OperandField::kAccumulator) {
    con.write(" a");
  } else if (shape.field != OperandField::kNone) {
    con.write(operandPrefix(shape));
    const int32_t value = shape.field == OperandField::kWord     ? word
                          : shape.field == OperandField::kBranch ? target
                                                                 : byte;
    // An address operand's label is looked up once, for the operand and its note.
    const bool named = namesAddress(shape.field);
    const int32_t label = named ? findLabelByAddress(ws.program.labels, value) : -1;
    if (named) {
      writeOperandAddress(ws, value, label);
    } else {
      char digits[2];
      putHex2(digits, byte);
      con.setColor(kColourOperand);
      con.write(std::string_view(digits, sizeof digits));
      quotedChar(ws, byte);
    }
    con.write(shape.close);
    if (named) writeAddressNote(ws, value, label);
  }

  bool flowBreak = false;
  const int32_t end = asmRowEnd(ws.program, address, flowBreak);
  if (flowBreak) state.flowBreak = true;
  return end;
}

int32_t asmRowEnd(const Program& program, int32_t address, bool& flowBreak) {
  const InstructionRow& row = instructionOf(readByte(program, address));
  flowBreak = row.flow == Flow::kReturn || row.flow == Flow::kJump || row.flow == Flow::kIndirectJump;
  return address + row.length;
}

int32_t drawAsmRow(Workspace& ws, PageState& state, int32_t address) {
  const int32_t next = writeInstruction(ws, state, address);
  writeRowComment(ws, address);
  // A comment up to column 80 has already moved the cursor to the next row.
  if (ws.console.cursorColumn() != 1) ws.console.writeLine();
  return next;
}

}  // namespace morva
