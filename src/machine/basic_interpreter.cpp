#include "machine/basic_interpreter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/basic_text.h"
#include "machine/c64_machine.h"
#include "machine/c64_ram.h"

namespace morva {

namespace {

constexpr uint16_t kLinkPointer = 0x22;  // LINKPRG's pointer, left at the end
constexpr uint16_t kStringsBottom = 0x33;
constexpr uint16_t kMemorySize = 0x37;
constexpr uint16_t kLineNumber = 0x39;
constexpr uint16_t kDataPointer = 0x41;
constexpr uint16_t kSysRegisters = 0x030C;  // A, X, Y, P for SYS

// No walk along the text or the lines goes round the 64 KiB more than once.
constexpr uint32_t kWalkLimit = 0x10000;

enum : uint8_t {
  kTokenEnd = 0x80,
  kTokenData = 0x83,
  kTokenGoto = 0x89,
  kTokenRun = 0x8A,
  kTokenRem = 0x8F,
  kTokenStop = 0x90,
  kTokenPoke = 0x97,
  kTokenNew = 0xA2,
};

uint16_t textPointer(const C64Machine& m) { return ramWord(m.ram, kTextPointer); }
void setTextPointer(C64Machine& m, uint32_t at) { setRamWord(m.ram, kTextPointer, static_cast<uint16_t>(at)); }

uint32_t skipBlanks(const C64Machine& m, uint32_t at) {
  for (uint32_t n = 0; n < kWalkLimit && m.ram[at & 0xFFFF] == ' '; ++n) ++at;
  return at;
}

bool endsStatement(uint8_t b) { return b == 0 || b == ':'; }

// The end of a statement BASIC does not carry out: the next colon outside
// quotation marks, or the line's end (`colon` false: the line's end only).
uint32_t statementEnd(const C64Machine& m, uint32_t at, bool colon) {
  bool quoted = false;
  for (uint32_t n = 0; n < kWalkLimit; ++n, ++at) {
    const uint8_t b = m.ram[at & 0xFFFF];
    if (b == 0 || (colon && b == ':' && !quoted)) break;
    if (b == '"') quoted = !quoted;
  }
  return at;
}

std::string lineText(const C64Machine& m) {
  return ramWord(m.ram, kLineNumber) >= 0xFF00 ? std::string("BASIC") : "BASIC line " + std::to_string(ramWord(m.ram, kLineNumber));
}

// A note in the run's record (one made again is counted, not repeated).
void note(C64Machine& m, const std::string& text) { addNote(*m.record, text); }

BasicOutcome error(C64Machine& m, const std::string& what) {
  note(m, lineText(m) + ": ?" + what + " ERROR");
  return BasicOutcome::kReady;
}

std::optional<BasicNumber> expression(const C64Machine& m, uint32_t at) {
  return evaluateBasicExpression(BasicMemory{m.ram}, at);
}

// A line number as BASIC's LINGET reads it: digits, blanks between them.
std::optional<uint16_t> lineNumberAt(const C64Machine& m, uint32_t& at) {
  uint32_t value = 0;
  bool any = false;
  for (at = skipBlanks(m, at); m.ram[at & 0xFFFF] >= '0' && m.ram[at & 0xFFFF] <= '9'; at = skipBlanks(m, at + 1)) {
    value = value * 10 + (m.ram[at & 0xFFFF] - '0');
    any = true;
    if (value > 63999) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// The address of the line numbered `number`, or nothing.
std::optional<uint16_t> findLine(const C64Machine& m, uint16_t number) {
  uint16_t line = ramWord(m.ram, kProgramStart);
  for (uint32_t n = 0; n < kWalkLimit / 5; ++n) {
    const uint16_t link = ramWord(m.ram, line);
    if ((link >> 8) == 0) return std::nullopt;
    if (ramWord(m.ram, static_cast<uint16_t>(line + 2)) == number) return line;
    if (link <= line) return std::nullopt;  // a chain that goes back is no program
    line = link;
  }
  return std::nullopt;
}

// SYS: BASIC's return on the stack, the registers from $030C-$030F.
void callSys(C64Machine& m, uint16_t address) {
  Cpu& c = m.cpu;
  c.s = kStackAtSys;
  m.ram[0x100 | c.s--] = static_cast<uint8_t>(kSysReturn >> 8);
  m.ram[0x100 | c.s--] = static_cast<uint8_t>(kSysReturn);
  c.a = m.ram[kSysRegisters];
  c.x = m.ram[kSysRegisters + 1];
  c.y = m.ram[kSysRegisters + 2];
  c.p = static_cast<uint8_t>((m.ram[kSysRegisters + 3] & ~kFlagB) | kFlagU);
  c.pc = address;
  m.maskChanged();
}

// The text pointer at the statement's end, which must be a colon or the
// line's end.
bool finishStatement(C64Machine& m, uint32_t at) {
  at = skipBlanks(m, at);
  if (!endsStatement(m.ram[at & 0xFFFF])) return false;
  setTextPointer(m, at);
  return true;
}

// One statement from `at`; nothing when it was carried out and the next
// follows.
std::optional<BasicOutcome> statement(C64Machine& m, uint32_t at) {
  const uint8_t token = m.ram[at & 0xFFFF];
  switch (token) {
    case kTokenSys: {
      const std::optional<BasicNumber> n = expression(m, at + 1);
      const std::optional<uint16_t> address = n ? basicAddress(n->value) : std::nullopt;
      if (!address) return error(m, n ? "ILLEGAL QUANTITY" : "SYNTAX");
      if (!finishStatement(m, n->end)) return error(m, "SYNTAX");
      callSys(m, *address);
      return BasicOutcome::kSys;
    }
    case kTokenPoke: {
      const std::optional<BasicNumber> a = expression(m, at + 1);
      if (!a || m.ram[skipBlanks(m, a->end) & 0xFFFF] != ',') return error(m, "SYNTAX");
      const std::optional<BasicNumber> v = expression(m, skipBlanks(m, a->end) + 1);
      if (!v) return error(m, "SYNTAX");
      const std::optional<uint16_t> address = basicAddress(a->value);
      if (!address || v->value <= -1 || v->value >= 256) return error(m, "ILLEGAL QUANTITY");
      if (!finishStatement(m, v->end)) return error(m, "SYNTAX");
      m.bus.write(*address, static_cast<uint8_t>(v->value < 0 ? 0 : v->value));
      return std::nullopt;
    }
    case kTokenRun: {
      uint32_t after = at + 1;
      clearVariables(m);
      if (!lineNumberAt(m, after)) {
        resetTextPointer(m);
        return std::nullopt;
      }
      setTextPointer(m, skipBlanks(m, at + 1));
      if (!gotoLine(m)) return BasicOutcome::kReady;
      return std::nullopt;
    }
    case kTokenGoto:
      setTextPointer(m, skipBlanks(m, at + 1));
      if (!gotoLine(m)) return BasicOutcome::kReady;
      return std::nullopt;
    case kTokenRem:
      setTextPointer(m, statementEnd(m, at, false));
      return std::nullopt;
    case kTokenData:
      setTextPointer(m, statementEnd(m, at, true));
      return std::nullopt;
    case kTokenEnd:
    case kTokenStop:
    case kTokenNew:
      return BasicOutcome::kReady;
    default:
      break;
  }
  if (endsStatement(token)) {
    setTextPointer(m, at);
    return std::nullopt;
  }
  const std::string_view keyword = basicKeyword(token);
  note(m, lineText(m) + ": " + (keyword.empty() ? std::string("LET") : std::string(keyword)) + " skipped");
  setTextPointer(m, statementEnd(m, at, true));
  return std::nullopt;
}

}  // namespace

void resetTextPointer(C64Machine& m) { setTextPointer(m, static_cast<uint16_t>(ramWord(m.ram, kProgramStart) - 1)); }

void clearVariables(C64Machine& m) {
  const uint16_t variables = ramWord(m.ram, kVariables);
  setRamWord(m.ram, kArrays, variables);
  setRamWord(m.ram, kArraysEnd, variables);
  setRamWord(m.ram, kStringsBottom, ramWord(m.ram, kMemorySize));
  setRamWord(m.ram, kDataPointer, static_cast<uint16_t>(ramWord(m.ram, kProgramStart) - 1));
}

void relinkLines(C64Machine& m) {
  uint16_t line = ramWord(m.ram, kProgramStart);
  for (uint32_t n = 0; n < kWalkLimit / 5 && m.ram[static_cast<uint16_t>(line + 1)] != 0; ++n) {
    uint32_t end = line + 4;
    for (uint32_t k = 0; k < 0x100 && m.ram[++end & 0xFFFF] != 0;) ++k;  // the text is at least one byte
    const auto next = static_cast<uint16_t>(end + 1);
    m.bus.write(line, static_cast<uint8_t>(next));
    m.bus.write(static_cast<uint16_t>(line + 1), static_cast<uint8_t>(next >> 8));
    if (next <= line) break;
    line = next;
  }
  setRamWord(m.ram, kLinkPointer, line);
}

bool gotoLine(C64Machine& m) {
  uint32_t at = textPointer(m);
  const std::optional<uint16_t> number = lineNumberAt(m, at);
  const std::optional<uint16_t> line = number ? findLine(m, *number) : std::nullopt;
  if (!line) {
    error(m, number ? "UNDEF'D STATEMENT" : "SYNTAX");
    return false;
  }
  setTextPointer(m, static_cast<uint16_t>(*line - 1));
  return true;
}

BasicOutcome runBasicStatements(C64Machine& m) {
  for (unsigned n = 0; n < kBasicStatementsPerTurn; ++n) {
    if (n > 0 && m.bus.clock >= m.nextEvent) break;  // the chips' time, an interrupt's, the budget
    uint32_t p = textPointer(m);
    const uint8_t b = m.ram[p & 0xFFFF];
    if (b == 0) {
      // The line's end: the next line, if its link is not the program's end.
      if (m.ram[(p + 2) & 0xFFFF] == 0) return BasicOutcome::kReady;
      setRamWord(m.ram, kLineNumber, ramWord(m.ram, static_cast<uint16_t>(p + 3)));
      p += 4;
    } else if (b != ':') {
      return error(m, "SYNTAX");
    }
    m.bus.clock += kBasicStatementCycles;
    if (const std::optional<BasicOutcome> outcome = statement(m, skipBlanks(m, p + 1))) return *outcome;
  }
  return BasicOutcome::kGoesOn;
}

}  // namespace morva
