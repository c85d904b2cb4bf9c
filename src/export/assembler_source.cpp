#include "export/assembler_source.h"

#include <array>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "export/symbols.h"
#include "text/cp437.h"
#include "text/hex.h"
#include "core/version.h"
#include "core/workspace.h"
#include "export/label_names.h"
#include "export/listing_walk.h"
#include "text/visible_text.h"
#include "render/data_rows.h"
#include "trace/instructions.h"
#include "trace/labels.h"

namespace morva {

namespace {

constexpr size_t kStatementColumn = 8;       // indent of every statement
constexpr size_t kSourceCommentColumn = 40;  // where the address comment starts
constexpr int32_t kDataPerLine = 16;         // bytes of one line of byte data

// How an operand stands around its value, by addressing mode.
// A direct zero-page or absolute operand, which an assembler may also
// encode in the other width: absolute ones must stay absolute for a value
// below $100, zero-page ones with a label must stay zero page.
bool directOperand(const OperandShape& shape, OperandField field) {
  return shape.field == field && shape.open.empty();
}

// One line of the code part.  Its statement and comment stand one after
// the other in SourceBuilder::text, from begin up to the next line's begin.
struct SourceLine {
  int32_t address;
  uint32_t begin;          // the statement
  uint32_t commentBegin;   // what follows the address comment
  bool gapBefore = false;  // an empty line before it, where the listing has one
};

// Where a statement holds a moving address: a marker byte in
// SourceBuilder::text, replaced by the label expression once every line's
// address is known.  The markers stand in the order of the references.
enum : char { kRefWhole = '\x01', kRefLow = '\x02', kRefHigh = '\x03' };
struct Reference {
  int32_t value;   // the address the bytes hold
  int32_t anchor;  // the moving address the expression is built on
  std::string text;  // the expression, once resolved
  // The bytes hold a run address of a region; value and anchor are then
  // its place in the program, and the expression uses the region's own
  // labels, which stand for run addresses.
  bool run = false;
};

// A region that runs elsewhere as the source writes it: the lines from
// `begin` up to `end` (exclusive) inside a program counter of their own.
struct RegionLines {
  size_t begin = 0;
  size_t end = 0;
  int32_t runAddress = 0;  // of the first line
  std::string name;        // the label of its first line's place in the program
};

// Everything one export keeps while it walks the listing.
struct SourceBuilder {
  const Program& program;
  const Dialect& dialect;
  std::vector<ExportName> names;
  std::vector<bool> used;
  std::vector<SourceLine> lines;
  std::string text;  // the statements and comments of all lines
  LabelIndex labelAt;  // label index by address, -1 for none
  Symbols symbols;
  std::vector<Reference> refs;
  // The names the source gives besides the labels': of lines that a
  // reference needs (empty for none, by line), of addresses past the end,
  // the origin and the end of the program.
  std::unordered_set<std::string> taken;  // the names that may be the source's own, as the dialect compares them
  std::vector<std::string> lineNames;
  std::map<int32_t, std::string> pastEndNames;
  std::string originName;
  std::string endName;
  bool endUsed = false;
  std::vector<RegionLines> regions;
  // The hi-res rows gathered and not yet written: hiResFrom..hiResTo - 1.
  int32_t hiResFrom = 0;
  int32_t hiResTo = 0;
  int hiResClass = 0;
};

// "$" and two / four hex digits.
struct HexText {
  char digits[5] = {'$'};
  size_t length = 1;
  std::string_view view() const { return std::string_view(digits, length); }
};
HexText hexByte(int value) {
  HexText text;
  putHex2(text.digits + 1, value);
  text.length = 3;
  return text;
}
HexText hexWord(int32_t value) {
  HexText text;
  putHex4(text.digits + 1, value);
  text.length = 5;
  return text;
}

// A label's name for an operand value, marked as used; empty without one.
std::string_view labelFor(SourceBuilder& b, int32_t value, bool markUsed) {
  if (value < 0 || value >= kAddressSpace) return std::string_view();
  const int32_t index = b.labelAt[static_cast<size_t>(value)];
  if (index < 0) return std::string_view();
  if (markUsed) b.used[static_cast<size_t>(index)] = true;
  return b.names[static_cast<size_t>(index)].name;
}

// A moving address, as a marker for its expression: the whole address or
// one of its bytes.
void appendRef(SourceBuilder& b, std::string& out, const SymbolicValue& v, char part) {
  out += part;
  b.refs.push_back({v.value, v.anchor, {}});
}
char partOf(const SymbolicValue& v, int32_t at) {
  if (v.form == SymbolForm::kLow) return kRefLow;
  if (v.form == SymbolForm::kHigh) return kRefHigh;
  return at == v.at ? kRefLow : kRefHigh;
}

// A run address of a region that lies outside the program (which the
// region's own labels name), and its marker.  Code of a region that runs
// where another one runs too names its own region's labels.
int32_t placeOfRunAddress(const SourceBuilder& b, int32_t from, int32_t address) {
  const Region* own = regionAt(b.program, from);
  if (own != nullptr && address >= own->runAddress && address <= own->runAddress + own->last - own->first &&
      (address < b.program.startAddress || address > b.program.endAddress)) {
    return own->first + address - own->runAddress;
  }
  return programAddressOf(b.program, address);
}
bool runsElsewhere(const SourceBuilder& b, int32_t from, int32_t address) {
  return address >= 0x100 && placeOfRunAddress(b, from, address) != address;
}
void appendRunRef(SourceBuilder& b, std::string& out, int32_t from, int32_t address) {
  const int32_t at = placeOfRunAddress(b, from, address);
  out += kRefWhole;
  b.refs.push_back({at, at, {}, true});
}

// A run of a BASIC line's digits that give a moving address (SYS 2061),
// computed from the address digit by digit.
struct DigitRun {
  int32_t from = 0;
  int32_t count = 0;
  SymbolicValue value;
};

// One byte of data: a number, one byte of a moving address, or a digit of one.
void appendDataByte(SourceBuilder& b, int32_t at, const DigitRun* digits) {
  if (digits != nullptr && at >= digits->from && at < digits->from + digits->count) {
    int32_t divisor = 1;
    for (int32_t k = at; k < digits->from + digits->count - 1; ++k) divisor *= 10;
    b.text += "$30 + ";
    appendRef(b, b.text, digits->value, kRefWhole);
    if (divisor > 1) b.text += " / " + std::to_string(divisor);
    b.text += b.dialect.moduloOperator;
    b.text += "10";
    return;
  }
  if (const SymbolicValue* v = symbolAt(b.symbols, at)) return appendRef(b, b.text, *v, partOf(*v, at));
  b.text += hexByte(readByte(b.program, at)).view();
}

// A new line at address: its statement is appended to b.text, then
// endStatement gives the comment.
void beginLine(SourceBuilder& b, int32_t address) {
  const auto at = static_cast<uint32_t>(b.text.size());
  b.lines.push_back({address, at, at});
}
void endStatement(SourceBuilder& b, std::string_view comment) {
  b.lines.back().commentBegin = static_cast<uint32_t>(b.text.size());
  b.text += comment;
}

void addBytes(SourceBuilder& b, int32_t from, int32_t count, std::string_view comment,
              const DigitRun* digits = nullptr) {
  for (int32_t at = from; at < from + count; at += kDataPerLine) {
    const int32_t n = std::min(kDataPerLine, from + count - at);
    beginLine(b, at);
    b.text += b.dialect.byteDirective;
    for (int32_t i = 0; i < n; ++i) {
      b.text += i == 0 ? ' ' : ',';
      appendDataByte(b, at + i, digits);
    }
    endStatement(b, at == from ? comment : std::string_view());
  }
}

// Appends the instruction at `address` as the dialect writes it; false,
// and nothing appended, when it cannot be written as an instruction at all
// (no mnemonic, a branch out of the address space).  markUsed: for the
// statement itself, with its moving addresses as label expressions.
bool instructionStatement(SourceBuilder& b, int32_t address, bool markUsed, std::string& out) {
  const int opcode = readByte(b.program, address);
  if (!instructionOf(opcode).documented) return false;
  const std::string_view mnemonic = mnemonicOf(opcode);
  const OperandShape& shape = operandShapeOf(opcode);
  const int byte = readByte(b.program, address + 1);
  const int32_t word = readWord(b.program, address + 1);

  std::string_view value;
  HexText number;
  bool small = false;  // the value lies below $100
  bool isLabel = false;
  switch (shape.field) {
    case OperandField::kNone:
    case OperandField::kAccumulator:
      out += mnemonic;
      return true;
    case OperandField::kImmediate:
      if (const SymbolicValue* v = markUsed ? symbolAt(b.symbols, address + 1) : nullptr) {
        out += mnemonic;
        out += " #";
        appendRef(b, out, *v, partOf(*v, address + 1));
        return true;
      }
      number = hexByte(byte);
      break;
    case OperandField::kByte:
      value = labelFor(b, byte, markUsed);
      isLabel = !value.empty();
      number = hexByte(byte);
      small = true;
      break;
    case OperandField::kWord:
      if (const SymbolicValue* v = markUsed ? symbolAt(b.symbols, address + 1) : nullptr;
          v != nullptr && v->form == SymbolForm::kWord && v->at == address + 1) {
        out += mnemonic;
        out += ' ';
        out += shape.open;
        appendRef(b, out, *v, kRefWhole);
        out += shape.close;
        return true;
      }
      if (markUsed && runsElsewhere(b, address, word)) {
        out += mnemonic;
        out += ' ';
        out += shape.open;
        appendRunRef(b, out, address, word);
        out += shape.close;
        return true;
      }
      value = labelFor(b, word, markUsed);
      isLabel = !value.empty();
      number = hexWord(word);
      small = word < 0x100;
      break;
    case OperandField::kBranch: {
      const int32_t target = branchTarget(address, byte);
      if (target < 0 || target >= kAddressSpace) return false;
      value = labelFor(b, target, markUsed);
      number = hexWord(runAddressOf(b.program, target));
      break;
    }
  }
  if (value.empty()) value = number.view();
  std::string_view suffix;
  std::string_view prefix;
  if (directOperand(shape, OperandField::kWord) && small) {
    suffix = b.dialect.absoluteMnemonicSuffix;
    prefix = b.dialect.absoluteOperandPrefix;
  } else if (directOperand(shape, OperandField::kByte) && isLabel) {
    suffix = b.dialect.zeroPageMnemonicSuffix;
    prefix = b.dialect.zeroPageOperandPrefix;
  }
  out += mnemonic;
  out += suffix;
  out += ' ';
  out += shape.open;
  out += prefix;
  out += value;
  out += shape.close;
  return true;
}

void addAsmRow(SourceBuilder& b, const Row& row, int32_t next) {
  const int32_t a = row.address;
  const int32_t length = instructionLength(readByte(b.program, a));
  // The operand bytes must be code of this program, or the instruction
  // would claim bytes that another row writes.
  bool whole = next - a == length;
  for (int32_t k = 1; whole && k < length; ++k) whole = readClass(b.program, a + k) == kClassAsm;
  if (whole) {
    beginLine(b, a);
    if (instructionStatement(b, a, true, b.text)) return endStatement(b, std::string_view());
    b.lines.pop_back();
  }
  std::string shown;
  if (!instructionStatement(b, a, false, shown)) shown = std::string(mnemonicOf(readByte(b.program, a)));
  addBytes(b, a, next - a, shown);
}

void addBinaryRow(SourceBuilder& b, int32_t a, int32_t next) {
  beginLine(b, a);
  b.text += b.dialect.byteDirective;
  for (int32_t p = a; p < next; ++p) {
    b.text += p == a ? " %" : ",%";
    const int value = readByte(b.program, p);
    for (int bit = 7; bit >= 0; --bit) b.text += (value >> bit) & 1 ? '1' : '0';
  }
  endStatement(b, std::string_view());
}

void addWordRow(SourceBuilder& b, int32_t a, int32_t next) {
  const int32_t pairs = (next - a) / 2;
  // A moving address that does not stand in one of the row's words: the
  // row as bytes, each byte its part of the address.
  for (int32_t p = a; p < next; ++p) {
    const SymbolicValue* v = symbolAt(b.symbols, p);
    if (v != nullptr && (v->form != SymbolForm::kWord || (v->at - a) % 2 != 0 || v->at + 1 >= next)) {
      return addBytes(b, a, next - a, std::string_view());
    }
  }
  if (pairs > 0) {
    beginLine(b, a);
    b.text += b.dialect.wordDirective;
    for (int32_t i = 0; i < pairs; ++i) {
      b.text += i == 0 ? ' ' : ',';
      const int32_t word = readWord(b.program, a + 2 * i);
      if (const SymbolicValue* v = symbolAt(b.symbols, a + 2 * i)) {
        appendRef(b, b.text, *v, kRefWhole);
      } else if (regionAt(b.program, a) != nullptr && runsElsewhere(b, a, word)) {
        appendRunRef(b, b.text, a, word);  // a region's table of its own addresses
      } else {
        b.text += hexWord(readWord(b.program, a + 2 * i)).view();
      }
    }
    endStatement(b, std::string_view());
  }
  if ((next - a) % 2 != 0) addBytes(b, next - 1, 1, std::string_view());
}

// A byte that every dialect's string takes as itself.
bool plainCharacter(int t) { return t >= 32 && t <= 126 && t != '"' && t != '\\'; }

// Text data: runs of plain characters as strings, other bytes as numbers
// beside them; a row without any plain character is byte data.
void addAsciiRow(SourceBuilder& b, int32_t a, int32_t next) {
  std::string items;
  bool anyText = false;
  bool inString = false;
  for (int32_t p = a; p < next; ++p) {
    const int t = readByte(b.program, p);
    if (plainCharacter(t)) {
      if (!inString) items += items.empty() ? "\"" : ",\"";
      items += static_cast<char>(t);
      inString = anyText = true;
      continue;
    }
    if (inString) items += '"';
    inString = false;
    if (!items.empty()) items += ',';
    items += hexByte(t).view();
  }
  if (inString) items += '"';
  if (!anyText) return addBytes(b, a, next - a, std::string_view());
  beginLine(b, a);
  b.text += b.dialect.textDirective;
  b.text += ' ';
  b.text += items;
  endStatement(b, std::string_view());
}

// Hi-res data: eight bytes of one cell per line, cells counted from the
// start of the class run as the listing counts its strips.  A cell spans
// several listing rows, so the rows of a run are gathered first.
void flushHiRes(SourceBuilder& b) {
  if (b.hiResFrom >= b.hiResTo) return;
  const int32_t base = classRunStart(b.program, b.hiResFrom, b.hiResClass);
  for (int32_t at = b.hiResFrom; at < b.hiResTo;) {
    const int32_t cellEnd = base + ((at - base) / kCellBytes + 1) * kCellBytes;
    const int32_t n = std::min(cellEnd, b.hiResTo) - at;
    addBytes(b, at, n, std::string_view());
    at += n;
  }
  b.hiResFrom = b.hiResTo = 0;
}

void addHiResRow(SourceBuilder& b, const Row& row, int32_t next) {
  if (b.hiResFrom >= b.hiResTo || row.address != b.hiResTo || row.rowClass != b.hiResClass) {
    flushHiRes(b);
    b.hiResFrom = row.address;
    b.hiResClass = row.rowClass;
  }
  b.hiResTo = next;
}

// The digits after the first SYS of the BASIC line from `line` up to
// `next` that give an address of moving code, if any.
bool sysDigits(const SourceBuilder& b, int32_t line, int32_t next, DigitRun& run) {
  constexpr int kSysToken = 0x9E;
  for (int32_t p = line + 4; p < next; ++p) {
    const int token = readByte(b.program, p);
    if (token == 0) return false;
    if (token != kSysToken) continue;
    int32_t d = p + 1;
    while (d < next && readByte(b.program, d) == ' ') ++d;
    int32_t value = 0;
    int32_t count = 0;
    for (; d + count < next && count < 5; ++count) {
      const int digit = readByte(b.program, d + count);
      if (digit < '0' || digit > '9') break;
      value = value * 10 + (digit - '0');
    }
    if (count == 0 || readByte(b.program, d) == '0' || !moves(b.program, b.symbols, value)) return false;
    run = DigitRun{d, count, SymbolicValue{d, SymbolForm::kWord, value, value}};
    return true;
  }
  return false;
}

void addBasicRow(SourceBuilder& b, const Row& row, int32_t next) {
  // The line as the listing shows it, without the link in brackets, which
  // says nothing the bytes do not say.
  const size_t from = row.linkSpans == 0 ? 0 : row.text.spans[row.linkSpans - 1].end;
  std::string shown(glyphText(row.text).substr(from));
  shown.erase(shown.find_last_not_of(' ') + 1);
  DigitRun digits;
  const bool sys = sysDigits(b, row.address, next, digits);
  addBytes(b, row.address, next - row.address, "; " + cp437TextToUtf8(shown), sys ? &digits : nullptr);
}

void addRowLines(SourceBuilder& b, const Row& row, int32_t next) {
  if (row.rowClass != kClassHiRes && row.rowClass != kClassMultiHiRes) flushHiRes(b);
  switch (row.rowClass) {
    case kClassBasic:
      return addBasicRow(b, row, next);
    case kClassAsm:
      return addAsmRow(b, row, next);
    case kClassSprite:
    case kClassCharacter:
    case kClassMultiSprite:
    case kClassMultiCharacter:
      return addBinaryRow(b, row.address, next);
    case kClassAsciiDump:
      return addAsciiRow(b, row.address, next);
    case kClassWordDump:
      return addWordRow(b, row.address, next);
    case kClassHiRes:
    case kClassMultiHiRes:
      return addHiResRow(b, row, next);
    default:  // hex dump and the classes without a format of their own
      return addBytes(b, row.address, next - row.address, std::string_view());
  }
}

void addRow(SourceBuilder& b, const Row& row, bool separatorBefore) {
  const int32_t next = std::min(row.next, b.program.endAddress + 1);
  const size_t first = b.lines.size();
  addRowLines(b, row, next);
  if (separatorBefore && first < b.lines.size()) b.lines[first].gapBefore = true;
}

// A stored name for a comment: printable as UTF-8, other bytes as {hh}.
std::string shownName(const std::string& name) {
  std::string out;
  for (unsigned char ch : name) {
    if (ch < 32 || ch == 127) {
      out += '{';
      out += hex2(ch);
      out += '}';
    } else {
      appendUtf8(out, cp437ToUnicode(ch));
    }
  }
  return out;
}

std::string padTo(std::string text, size_t column) {
  if (text.size() < column) text.resize(column, ' ');
  else text += ' ';
  return text;
}

std::string renamedNote(const ExportName& name) {
  return name.renamed ? "; renamed from \"" + shownName(name.original) + "\"" : std::string();
}

// Appends one line without trailing blanks.
void appendLine(std::string& out, std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

// Ends the line that starts at lineBegin of out: trailing blanks removed,
// a line break added.
void endLine(std::string& out, size_t lineBegin) {
  size_t end = out.size();
  while (end > lineBegin && out[end - 1] == ' ') --end;
  out.resize(end);
  out += '\n';
}

// A name of the source's own that no label has taken: base, or base + "_2" ...
std::string freeName(SourceBuilder& b, const std::string& base) {
  std::string name = base;
  for (int suffix = 2; !b.taken.insert(b.dialect.namesIgnoreCase ? lowerCase(name) : name).second; ++suffix) {
    name = base + "_" + std::to_string(suffix);
  }
  return name;
}

// How every name that freeName makes begins: a label's name that begins
// otherwise can never be one of them, and is not kept in b.taken.
constexpr std::array<std::string_view, 4> kOwnNameStarts = {"origin", "program_end", "l_", "r_"};

bool mayBeOwnName(std::string_view name, bool ignoreCase) {
  for (const std::string_view start : kOwnNameStarts) {
    if (name.size() < start.size()) continue;
    bool same = true;
    for (size_t i = 0; i < start.size() && same; ++i) {
      const char c = name[i];
      same = (ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == start[i];
    }
    if (same) return true;
  }
  return false;
}

void takeNames(SourceBuilder& b) {
  for (const ExportName& name : b.names) {
    if (!mayBeOwnName(name.name, b.dialect.namesIgnoreCase)) continue;
    b.taken.insert(b.dialect.namesIgnoreCase ? lowerCase(name.name) : name.name);
  }
  b.originName = freeName(b, "origin");
  b.endName = freeName(b, "program_end");
}

// "+3", "-1", "+$1F"; nothing for 0.
std::string offsetText(int32_t offset) {
  if (offset == 0) return std::string();
  const int32_t size = offset < 0 ? -offset : offset;
  const std::string sign = offset < 0 ? "-" : "+";
  if (size < 10) return sign + std::to_string(size);
  return sign + std::string(size > 0xFF ? hexWord(size).view() : hexByte(size).view());
}

// The line that holds `address` (the last that starts at or before it).
size_t lineOf(const SourceBuilder& b, int32_t address) {
  const auto after = std::upper_bound(b.lines.begin(), b.lines.end(), address,
                                      [](int32_t a, const SourceLine& line) { return a < line.address; });
  return after == b.lines.begin() ? 0 : static_cast<size_t>(after - b.lines.begin()) - 1;
}

// The name of the line, its label's or one of the source's own.
const std::string& lineName(SourceBuilder& b, size_t line) {
  const int16_t label = b.labelAt[static_cast<size_t>(b.lines[line].address)];
  if (label >= 0) {
    b.used[static_cast<size_t>(label)] = true;
    return b.names[static_cast<size_t>(label)].name;
  }
  if (b.lineNames[line].empty()) {
    b.lineNames[line] = freeName(b, "l_" + lowerCase(hex4(runAddressOf(b.program, b.lines[line].address))));
  }
  return b.lineNames[line];
}

// An address of the program as a line's name and an offset.
std::string inProgramExpression(SourceBuilder& b, int32_t address) {
  const size_t line = lineOf(b, address);
  const std::string& name = lineName(b, line);
  return name + offsetText(address - b.lines[line].address);
}

// An address past the end as the end of the program and an offset.
std::string pastEndExpression(SourceBuilder& b, int32_t address) {
  b.endUsed = true;
  const int32_t offset = address - b.program.endAddress - 1;
  return b.endName + " + " + std::string(offset > 0xFF ? hexWord(offset).view() : hexByte(offset).view());
}

bool pastEnd(const SourceBuilder& b, int32_t address) {
  return address > b.program.endAddress && address <= b.symbols.movesTo;
}

// The regions as lines of the source: each from its first line that starts
// inside it up to its last, with a name of its own for its start in the
// file.  A region without a whole line is written as the program.
void placeRegions(SourceBuilder& b) {
  for (const Region& region : b.program.regions) {
    RegionLines lines;
    lines.begin = lineOf(b, region.first);
    if (lines.begin < b.lines.size() && b.lines[lines.begin].address < region.first) ++lines.begin;
    lines.end = lines.begin;
    while (lines.end < b.lines.size() && b.lines[lines.end].address <= region.last) ++lines.end;
    if (lines.end == lines.begin) continue;
    const int32_t first = b.lines[lines.begin].address;
    lines.runAddress = region.runAddress + first - region.first;
    lines.name = freeName(b, "r_" + lowerCase(hex4(first)));
    b.regions.push_back(std::move(lines));
  }
}

// The region whose lines hold the program's address, or nullptr.
const RegionLines* regionLinesAt(const SourceBuilder& b, int32_t address) {
  for (const RegionLines& r : b.regions) {
    const int32_t end = r.end < b.lines.size() ? b.lines[r.end].address : b.program.endAddress + 1;
    if (address >= b.lines[r.begin].address && address < end) return &r;
  }
  return nullptr;
}

// Every reference's expression: the label at its address, else the line
// that holds it plus an offset; past the end a name of its own, defined
// from the program's end.
void resolveReferences(SourceBuilder& b) {
  b.lineNames.assign(b.lines.size(), std::string());
  for (Reference& ref : b.refs) {
    // A place in the program that runs elsewhere: its labels stand for run
    // addresses, so it is the region's start in the file and an offset.
    if (const RegionLines* r = ref.run ? nullptr : regionLinesAt(b, ref.anchor)) {
      ref.text = r->name + offsetText(ref.value - b.lines[r->begin].address);
      continue;
    }
    const int16_t label = b.labelAt[static_cast<size_t>(ref.anchor)];
    const std::string offset = offsetText(ref.value - ref.anchor);
    if (label >= 0) {
      b.used[static_cast<size_t>(label)] = true;
      ref.text = b.names[static_cast<size_t>(label)].name + offset;
    } else if (pastEnd(b, ref.anchor)) {
      std::string& name = b.pastEndNames[ref.anchor];
      if (name.empty()) name = freeName(b, "l_" + lowerCase(hex4(ref.anchor)));
      b.endUsed = true;
      ref.text = name + offset;
    } else {
      const size_t line = lineOf(b, ref.anchor);
      ref.text = lineName(b, line) + offsetText(ref.value - b.lines[line].address);
    }
  }
}

// Copies text to out with each reference marker replaced by its expression.
void appendExpanded(std::string& out, const SourceBuilder& b, std::string_view text, size_t& ref) {
  for (const char ch : text) {
    if (ch != kRefWhole && ch != kRefLow && ch != kRefHigh) {
      out += ch;
      continue;
    }
    const std::string& expression = b.refs[ref++].text;
    if (ch == kRefWhole) {
      out += expression;
      continue;
    }
    out += ch == kRefLow ? '<' : '>';
    const bool plain = expression.find_first_of("+-") == std::string::npos;
    if (!plain) out += '(';
    out += expression;
    if (!plain) out += ')';
  }
}

// The program file's length, as the loaded range gives it (with a header).
int64_t programFileLength(const Program& program) { return int64_t{program.endAddress} - program.startAddress + 3; }

// The bytes of a program file without any program byte: its load address,
// or the one byte or none of a file too short for one.
std::string programFileWithoutProgram(const Program& program) {
  const int64_t length = programFileLength(program);
  if (length >= 2) return {static_cast<char>(program.startAddress & 0xFF), static_cast<char>((program.startAddress >> 8) & 0xFF)};
  return program.programHeader.substr(0, static_cast<size_t>(std::max<int64_t>(length, 0)));
}

// What the source's second line tells of the program file, after its name.
std::string programFileNote(const Program& program) {
  const std::string bytes = std::to_string(loadedLength(program)) + " bytes ";
  if (program.loadedWithoutHeader) {
    return "load address $" + hex4(program.startAddress) + ", " + bytes +
           "loaded without a header (the file's last two bytes are not part of it)";
  }
  const int64_t length = programFileLength(program);
  if (length < 2) return std::to_string(length) + (length == 1 ? " byte" : " bytes") + ", too short for a load address";
  if (loadedLength(program) == 0) return "load address $" + hex4(program.startAddress) + " and no byte after it";
  return "load address $" + hex4(program.startAddress) + ", " + bytes + "after its two-byte load address";
}

}  // namespace

bool assemblesWithoutHeader(const Program& program) { return program.loadedWithoutHeader || loadedLength(program) == 0; }

std::string assembleCommand(const Program& program, const Dialect& dialect, const ExportInfo& info) {
  std::string command;
  for (const std::string& word : commandWords(dialect, assemblesWithoutHeader(program), info.outputFile, info.sourceFile)) {
    if (!command.empty()) command += ' ';
    command += word;
  }
  return command;
}

namespace {

// The comment lines at the top: the file, the program file, the switches,
// the command that assembles it and what that gives; then the dialect's
// preamble.
void writeHeader(std::string& out, const Program& program, const Dialect& dialect, const ExportInfo& info) {
  const bool headerless = program.loadedWithoutHeader;
  // A file without program bytes: its 0 to 2 bytes as data.
  const bool fileAsData = !headerless && assemblesWithoutHeader(program);
  // Names and switches as the user gave them, each kept to its comment line.
  const std::string sourceFile = visibleText(info.sourceFile);
  const std::string programFile = visibleText(info.programFile);
  out += "; " + sourceFile + ": " + programFile + " as " + std::string(dialect.name) +
         " source, written by MORVA " + std::string(kMorvaVersion) + "\n";
  out += "; program file " + programFile + ": " + programFileNote(program) + "\n";
  out += "; switches: " + (info.switches.empty() ? std::string("(none)") : visibleText(info.switches)) + "\n";
  out += "; assemble: " + visibleText(assembleCommand(program, dialect, info)) + "\n";
  out += headerless   ? "; gives the loaded bytes, byte for byte\n"
         : fileAsData ? "; gives the program file byte for byte, its bytes written as data\n"
                      : "; gives the program file, load address included, byte for byte\n";
  out += "\n";
  out += dialect.preamble;
}

// Whether a label gets a name in the source: every label of the user's,
// a built-in one only where an operand uses it.
bool isDefined(const SourceBuilder& b, size_t i) { return !b.names[i].builtin || b.used[i]; }

// One "NAME = value" line for each defined label that no line of the
// source starts at: inside a row its line's name and an offset, past the
// end in the memory that moves the program's end and an offset, elsewhere
// the address; then the names of the moving addresses past the end.
void writeEquates(std::string& out, SourceBuilder& b) {
  const Program& program = b.program;
  std::vector<bool> lineStart(kAddressSpace, false);
  for (const SourceLine& line : b.lines) lineStart[static_cast<size_t>(line.address)] = true;
  auto isLineLabel = [&](size_t i) {
    const int32_t a = program.labels.records[i].address;
    return a >= program.startAddress && a <= program.endAddress && lineStart[static_cast<size_t>(a)];
  };
  bool anyEquate = false;
  for (size_t i = 0; i < b.names.size(); ++i) {
    if (!isDefined(b, i) || isLineLabel(i)) continue;
    if (!anyEquate) out += "; labels outside the program or inside a row\n";
    anyEquate = true;
    // Two digits below $100: ACME takes four digits as a 16-bit value.
    const int32_t address = program.labels.records[i].address;
    const HexText number = address >= 0x100 ? hexWord(address) : hexByte(address);
    const std::string value = address >= program.startAddress && address <= program.endAddress
                                  ? inProgramExpression(b, address)
                              : pastEnd(b, address) ? pastEndExpression(b, address)
                                                    : std::string(number.view());
    appendLine(out, padTo(b.names[i].name + " = " + value, kSourceCommentColumn - 1) + renamedNote(b.names[i]));
  }
  if (!b.pastEndNames.empty()) {
    out += std::string(anyEquate ? "" : "\n") + "; the memory the program uses past its end, which moves with it\n";
    anyEquate = true;
    for (const auto& [address, name] : b.pastEndNames) {
      appendLine(out, name + " = " + pastEndExpression(b, address));
    }
  }
  if (anyEquate) out += "\n";
}

// The one line that gives the load address: the whole program moves with it.
void writeOriginName(std::string& out, const SourceBuilder& b) {
  out += b.originName + " = $" + hex4(b.program.startAddress) + "\n";
}

// The load address the source writes itself (where the dialect needs it),
// the origin, and for a file without program bytes those bytes as data.
void writeOrigin(std::string& out, const SourceBuilder& b) {
  const Program& program = b.program;
  const Dialect& dialect = b.dialect;
  const std::string indent(kStatementColumn, ' ');
  const bool fileAsData = !program.loadedWithoutHeader && assemblesWithoutHeader(program);
  if (!assemblesWithoutHeader(program) && !dialect.headerWord.empty()) {
    out += indent + std::string(dialect.headerWord) + " " + b.originName + "\n";
  }
  out += indent + std::string(dialect.origin) + b.originName + "\n";
  if (fileAsData && programFileLength(program) > 0) {
    std::string bytes;
    for (const char byte : programFileWithoutProgram(program)) {
      bytes += std::string(bytes.empty() ? "" : ",") + "$" + hex2(static_cast<uint8_t>(byte));
    }
    appendLine(out, padTo(indent + std::string(dialect.byteDirective) + " " + bytes, kSourceCommentColumn - 1) +
                        "; the program file's bytes");
  }
}

// The user's comments of the bytes from `from` up to `to`, at the end of a
// line of the source: one at the line's own address as it is, others with
// their address.  `note` moves on past them.
using Comments = std::map<uint16_t, std::string>;
void appendComments(std::string& out, const Comments& comments, Comments::const_iterator& note, int32_t from,
                    int32_t to) {
  for (; note != comments.end() && note->first < to; ++note) {
    if (note->first < from) continue;
    out += note->first == from ? " ; " : " ; $" + hex4(note->first) + ": ";
    out += visibleText(note->second);
  }
}

// The lines of the program: each with its label line before it, its
// address comment and the comments of the bytes it holds, whatever the
// class.
void writeLines(std::string& out, SourceBuilder& b) {
  const Program& program = b.program;
  const std::string indent(kStatementColumn, ' ');
  out.reserve(out.size() + b.lines.size() * 56);
  auto note = program.comments.lower_bound(program.startAddress);
  const std::string_view text = b.text;
  size_t ref = 0;
  auto region = b.regions.begin();
  for (size_t n = 0; n < b.lines.size(); ++n) {
    const SourceLine& line = b.lines[n];
    if (line.gapBefore) out += '\n';
    if (region != b.regions.end() && n == region->begin) {
      out += region->name + std::string(b.dialect.labelSuffix) + "\n";
      const int32_t first = line.address;
      const int32_t last = (region->end < b.lines.size() ? b.lines[region->end].address : program.endAddress + 1) - 1;
      appendLine(out, padTo(indent + std::string(b.dialect.regionOpen) + std::string(hexWord(region->runAddress).view()) +
                                std::string(b.dialect.regionOpenAfter),
                            kSourceCommentColumn - 1) +
                          "; $" + hex4(first) + "-$" + hex4(last) + " of the program runs at $" +
                          hex4(region->runAddress));
    }
    const int16_t label = b.labelAt[static_cast<size_t>(line.address)];
    if (label >= 0 && isDefined(b, static_cast<size_t>(label))) {
      const ExportName& name = b.names[static_cast<size_t>(label)];
      const size_t labelBegin = out.size();
      out += name.name;
      out += b.dialect.labelSuffix;
      out += ' ';
      if (name.renamed) out += renamedNote(name);
      endLine(out, labelBegin);
    } else if (!b.lineNames[n].empty()) {
      out += b.lineNames[n];
      out += b.dialect.labelSuffix;
      out += '\n';
    }
    const uint32_t textEnd = n + 1 < b.lines.size() ? b.lines[n + 1].begin : static_cast<uint32_t>(b.text.size());
    const std::string_view statement = text.substr(line.begin, line.commentBegin - line.begin);
    const std::string_view comment = text.substr(line.commentBegin, textEnd - line.commentBegin);
    const size_t begin = out.size();
    out += indent;
    appendExpanded(out, b, statement, ref);
    const size_t width = out.size() - begin;
    out.append(width < kSourceCommentColumn - 1 ? kSourceCommentColumn - 1 - width : 1, ' ');
    out += "; ";
    out += hexWord(line.address).view();
    if (!comment.empty()) {
      out += ' ';
      out += comment;
    }
    const int32_t lineEnd = n + 1 < b.lines.size() ? b.lines[n + 1].address : program.endAddress + 1;
    appendComments(out, program.comments, note, line.address, lineEnd);
    out += '\n';
    if (region != b.regions.end() && n + 1 == region->end) {
      out += indent + std::string(b.dialect.regionClose);
      if (b.dialect.regionCloseResumes) out += region->name + offsetText(lineEnd - b.lines[region->begin].address);
      out += '\n';
      ++region;
    }
  }
  if (b.endUsed) out += "\n" + b.endName + std::string(b.dialect.labelSuffix) + "\n";
}

}  // namespace

bool assemblerSource(const Program& program, const Dialect& dialect, const ExportInfo& info,
                     std::string& source, std::string& reason) {
  if (program.endAddress >= kAddressSpace) {
    reason = "the program runs from $" + hex4(program.startAddress) + " past $FFFF (to $" +
             hex4(program.endAddress) + " of the next 64 KiB); one source cannot hold it";
    return false;
  }
  SourceBuilder b{program, dialect, exportNames(program.labels, dialect), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  b.used.assign(b.names.size(), false);
  b.labelAt = labelIndexByAddress(program.labels);
  b.symbols = findSymbols(program);
  takeNames(b);
  const size_t programBytes = loadedLength(program);
  b.lines.reserve(programBytes / 2 + 16);
  b.text.reserve(programBytes * 8);
  walkListing(program, RowText::kDataContent, [&](const Row& row, bool separatorBefore) { addRow(b, row, separatorBefore); });
  flushHiRes(b);
  placeRegions(b);
  resolveReferences(b);

  source.clear();
  writeHeader(source, program, dialect, info);
  writeOriginName(source, b);
  writeEquates(source, b);
  writeOrigin(source, b);
  writeLines(source, b);
  return true;
}

}  // namespace morva
