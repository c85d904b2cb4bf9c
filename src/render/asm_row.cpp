#include "render/asm_row.h"

#include <string>
#include <string_view>

#include "render/row_comment.h"
#include "trace/instructions.h"
#include "trace/labels.h"

namespace morva {

namespace {

constexpr int kColourText = 7;
constexpr int kColourMnemonic = 3;
constexpr int kColourNumber = 2;
constexpr int kColourLabel = 10;
constexpr int kColourChar = 14;

}  // namespace

void operandAddress(Workspace& ws, int32_t value) {
  Console& con = ws.console;
  const int32_t index = findLabelByAddress(ws.labels, value);
  if (index >= 0 && index < kLabelRecords) {
    con.setColor(kColourLabel);
    con.write(trimmedName(ws.labels.records[static_cast<size_t>(index)]));
  } else {
    con.setColor(kColourNumber);
    con.write(hex4(value));
  }
  con.setColor(kColourText);
}

void addressNote(Workspace& ws, int32_t value) {
  const int32_t index = findLabelByAddress(ws.labels, value);
  if (index < 0 || index >= kLabelRecords) return;
  const std::string digits = hex4(value);
  const LabelRecord& record = ws.labels.records[static_cast<size_t>(index)];
  // Branch targets are named "L" + the address; repeating it adds nothing.
  const std::string_view name(record.name.data(), record.name.size());
  const bool branchName = name.substr(0, 5) == "L" + digits &&
                          name.substr(5).find_first_not_of(' ') == std::string_view::npos;
  if (branchName) return;
  Console& con = ws.console;
  con.setColor(kColourText);
  con.write(" (" + digits + ")");
}

void quotedChar(Workspace& ws, int b) {
  if (b < 32 || b > 127) return;
  Console& con = ws.console;
  con.setColor(kColourText);
  con.write(" '");
  con.setColor(kColourChar);
  con.write(std::string(1, static_cast<char>(b)));
  con.setColor(kColourText);
  con.write("'");
}

int32_t writeInstruction(Workspace& ws, PageState& state, int32_t address) {
  Console& con = ws.console;
  const int opcode = readByte(ws, address);
  const std::string_view mnemonic = mnemonicOf(opcode);
  const std::string_view mode = modeOf(opcode);
  const int byte = readByte(ws, address + 1);
  const int32_t word = readWord(ws, address + 1);
  const int32_t target = address + 2 + signedByte(byte);

  con.setColor(kColourMnemonic);
  con.write(std::string(mnemonic));
  con.setColor(kColourText);

  if (mode == "acc") {
    con.write(" a");
  } else if (mode == "imm") {
    con.write("#$");
    con.setColor(kColourNumber);
    con.write(hex2(byte));
    quotedChar(ws, byte);
  } else if (mode == "abs" || mode == "abx" || mode == "aby") {
    con.write(" $");
    operandAddress(ws, word);
    if (mode == "abx") con.write(",x");
    if (mode == "aby") con.write(",y");
  } else if (mode == "ain") {
    con.write("($");
    operandAddress(ws, word);
    con.write(")");
  } else if (mode == "zp " || mode == "zpx" || mode == "zpy") {
    con.write(" $");
    operandAddress(ws, byte);
    if (mode == "zpx") con.write(",x");
    if (mode == "zpy") con.write(",y");
  } else if (mode == "zix") {
    con.write("($");
    operandAddress(ws, byte);
    con.write(",x)");
  } else if (mode == "ziy") {
    con.write("($");
    operandAddress(ws, byte);
    con.write("),y");
  } else if (mode == "rel") {
    con.write(" $");
    operandAddress(ws, target);
  }

  if (!mode.empty()) {
    if (mode[0] == 'a' && mode != "acc") {
      addressNote(ws, word);
    } else if (mode[0] == 'z') {
      addressNote(ws, byte);
    } else if (mode[0] == 'r') {
      addressNote(ws, target);
    }
  }

  if (mnemonic.substr(0, 2) == "rt" || mnemonic == "jmp") state.flowBreak = true;
  const int32_t length = instructionLength(opcode);
  return address + (length > 0 ? length : 1);  // a row always covers its opcode
}

int32_t drawAsmRow(Workspace& ws, PageState& state, int32_t address) {
  const int32_t next = writeInstruction(ws, state, address);
  writeRowComment(ws, address);
  // A comment up to column 80 has already moved the cursor to the next row.
  if (ws.console.cursorColumn() != 1) ws.console.writeLine();
  return next;
}

}  // namespace morva
