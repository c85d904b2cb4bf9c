// Every export in each dialect, assembled by the real assembler, gives the
// program back byte for byte.  Without the assembler the test is skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/loader.h"
#include "export/assemble.h"
#include "export/assembler_source.h"
#include "trace/instructions.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

const Dialect* const kDialects[] = {&dialect64tass(), &dialectAcme(), &dialectCa65()};

class RoundTripTest : public WorkspaceTest, public ::testing::WithParamInterface<const Dialect*> {
 protected:
  // What the assembler must write: the load address (unless the program
  // was loaded without a header) and the loaded bytes.
  std::string expectedBytes() const {
    std::string bytes;
    if (!ws.program.loadedWithoutHeader) {
      bytes += static_cast<char>(ws.program.startAddress & 0xFF);
      bytes += static_cast<char>((ws.program.startAddress >> 8) & 0xFF);
    }
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) bytes += static_cast<char>(readByte(ws, a));
    return bytes;
  }

  void expectRoundTrip() { expectRoundTrip(expectedBytes()); }
  void expectRoundTrip(const std::string& expected) {
    const Dialect& dialect = *GetParam();
    ExportInfo info{"test.prg", "", "test." + std::string(dialect.extension), "test-out.prg"};
    std::string source;
    std::string reason;
    ASSERT_TRUE(assemblerSource(ws.program, dialect, info, source, reason)) << reason;
    if (std::getenv("MORVA_SHOW_SOURCE")) std::fputs(source.c_str(), stdout);
    std::string assembled;
    const AssembleOutcome outcome = assembleSource(dialect, assemblesWithoutHeader(ws.program), source, assembled, reason);
    if (outcome == AssembleOutcome::kMissing) GTEST_SKIP() << reason;
    ASSERT_EQ(outcome, AssembleOutcome::kDone) << reason << "\n" << source;
    std::string report;
    EXPECT_TRUE(compareAssembled(expected, assembled, ws.program.startAddress, ws.program.loadedWithoutHeader ? 0 : 2, report))
        << report << "\n" << source;
  }

  // A label whose stored name is exactly these 16 bytes (blanks, control
  // bytes and all), as a project file can bring it.
  void rawLabel(int32_t address, const std::string& name) {
    label(address, "x");
    const int32_t i = findLabelByAddress(ws.program.labels, address);
    ws.program.labels.records[static_cast<size_t>(i)].name = makeLabelName(name);
  }
};

// Every documented opcode in every mode, with the operands $00 and $FF, or
// $0000, $00FF and $FFFF; labels at $0000, $00FF and $FFFF make half of the
// operands label names, which must keep their width as well.
std::vector<int> everyOpcode() {
  std::vector<int> bytes;
  for (int op = 0; op < 256; ++op) {
    if (mnemonicOf(op) == "xxx") continue;
    switch (instructionLength(op)) {
      case 1:
        bytes.push_back(op);
        break;
      case 2:
        for (int v : {0x00, 0xFF}) bytes.insert(bytes.end(), {op, v});
        break;
      default:
        for (int v : {0x0000, 0x00FF, 0xFFFF}) bytes.insert(bytes.end(), {op, v & 0xFF, v >> 8});
    }
  }
  return bytes;
}

// $1000: a loop copies $1010-$101F to $C000 and jumps there; the copy
// reads its data at $C00C (a word: its own rts at $C00A) and branches
// inside itself, once to a row without a label.  A label on the region's first row names $C000, so the
// copy loop reads the region through a name of its place in the file.
TEST_P(RoundTripTest, CodeThatRunsElsewhereAtItsRunAddress) {
  load(0x1000, {0xA2, 0x0F, 0xBD, 0x10, 0x10, 0x9D, 0x00, 0xC0, 0xCA, 0x10, 0xF7, 0x4C, 0x00, 0xC0, 0xEA, 0xEA,
                  0xA0, 0x00, 0xB9, 0x0C, 0xC0, 0xF0, 0x03, 0xC8, 0xD0, 0xF8, 0x60, 0xEA, 0x0A, 0xC0, 0x00, 0xFF},
         kClassAsm);
  classify(0x101C, 0x101F, kClassWordDump);
  label(0x1010, "runner");
  label(0x1012, "next");
  ws.program.regions = {{0x1010, 0x101F, 0xC000}};
  expectRoundTrip();
  const Dialect& dialect = *GetParam();
  std::string source;
  std::string reason;
  ASSERT_TRUE(assemblerSource(ws.program, dialect, ExportInfo{"t.prg", "", "t.s", "o.prg"}, source, reason));
  const std::string colon(dialect.labelSuffix);
  for (const std::string& line : {std::string("lda r_1010,x"), std::string("jmp runner"),
                                  std::string("lda l_c00c,y"), std::string("bne next"), std::string("beq $C00A"),
                                  std::string(dialect.wordDirective) + " l_c00a,$FF00",
                                  "r_1010" + colon + "\n        " + std::string(dialect.regionOpen) + "$C000"}) {
    EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
  }
}

// Two pieces that run at $C000 in turn (overlays): each one's jump to
// $C003 names its own row there.
TEST_P(RoundTripTest, OverlaysThatRunAtOneAddressNameTheirOwnRows) {
  load(0x1010, {0x4C, 0x03, 0xC0, 0x60, 0x4C, 0x03, 0xC0, 0x60}, kClassAsm);
  ws.program.regions = {{0x1010, 0x1013, 0xC000}, {0x1014, 0x1017, 0xC000}};
  expectRoundTrip();
  std::string source;
  std::string reason;
  ASSERT_TRUE(assemblerSource(ws.program, *GetParam(), ExportInfo{"t.prg", "", "t.s", "o.prg"}, source, reason));
  const size_t second = source.find("r_1014");
  ASSERT_NE(second, std::string::npos) << source;
  EXPECT_NE(source.find("jmp l_c003 "), std::string::npos) << source;
  EXPECT_NE(source.find("jmp l_c003_2", second), std::string::npos) << source;
}

TEST_P(RoundTripTest, EveryOpcodeInEveryModeWithNumbers) {
  load(0x1000, everyOpcode(), kClassAsm);
  expectRoundTrip();
}

TEST_P(RoundTripTest, EveryOpcodeInEveryModeWithLabels) {
  load(0x1000, everyOpcode(), kClassAsm);
  label(0x0000, "zero");
  label(0x00FF, "zpTop");
  label(0xFFFF, "top");
  label(0x1001, "");  // a branch target inside the first instruction
  expectRoundTrip();
}

// A program in zero page: its line labels are zero-page addresses that
// instructions use before the label's line defines them.
TEST_P(RoundTripTest, CodeInZeroPageWithForwardLabels) {
  load(0x0010, {0xA5, 0x20, 0xB5, 0x20, 0xAD, 0x20, 0x00, 0xBD, 0x20, 0x00, 0x96, 0x20, 0x60}, kClassAsm);
  place(0x001D, {0xEA, 0xEA, 0xEA, 0x01, 0x02, 0x03}, kClassAsm);
  ws.program.endAddress = 0x0022;
  label(0x0020, "later");
  expectRoundTrip();
}

// Every class, with the awkward rows: an operand that runs into the next
// class run, an opcode without a mnemonic, text with bytes a string cannot
// hold, odd word dumps, hi-res strips cut short, and class codes a project
// file can bring.
TEST_P(RoundTripTest, EveryClass) {
  load(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00}, kClassBasic);
  int32_t at = 0x080D;
  auto add = [&](const std::vector<int>& bytes, int cls) {
    place(at, bytes, cls);
    at += static_cast<int32_t>(bytes.size());
    ws.program.endAddress = at - 1;
  };
  add({0x78, 0xA9, 0x41, 0x8D, 0x20, 0xD0, 0x02, 0x20, 0xD2, 0xFF, 0x60, 0xAD}, kClassAsm);
  add({0x10, 0x20, 0x30}, kClassHexDump);
  add({0x0E, 0x08, 0x0A, 0x00, 0x99, 0x22, 0xFF, 0x05, 0x22, 0x00, 0x00, 0x00}, kClassBasic);
  std::vector<int> sprite;
  for (int i = 0; i < 64; ++i) sprite.push_back((i * 37) & 0xFF);
  add(sprite, kClassSprite);
  add({0x3C, 0x66, 0x6E}, kClassCharacter);
  add(sprite, kClassMultiSprite);
  add({0xE4, 0x1B}, kClassMultiCharacter);
  std::vector<int> hex;
  for (int i = 0; i < 20; ++i) hex.push_back(255 - i);
  add(hex, kClassHexDump);
  std::vector<int> text;
  for (int c = 32; c < 127; ++c) text.push_back(c);
  add(text, kClassAsciiDump);
  add({0x01, 0x22, 0x5C, 0x41, 0x0D, 0xC1}, kClassAsciiDump);
  add({0x34, 0x12, 0x78, 0x56, 0x9A}, kClassWordDump);
  for (int cls : {10, 11, 12, 15, 0, 16, 200}) add({0x01, 0x02, 0x03, 0x04, 0x05}, cls);
  std::vector<int> bitmap;
  for (int i = 0; i < 116; ++i) bitmap.push_back((i * 11) & 0xFF);
  add(bitmap, kClassHiRes);
  add(bitmap, kClassMultiHiRes);
  add({0xA9}, kClassAsm);  // an operand past the end of the program
  label(0x080D, "Entry00");
  label(0x0810, "");   // inside an instruction
  label(0x0812, "inData");
  label(0x0900, "pixels");
  // Comments of every kind of row, with what an assembler might read as
  // syntax, must stay comments.
  ws.program.comments[0x0801] = "launcher \"quoted\" ; more";
  ws.program.comments[0x080E] = "gr\xC3\xBC\xC3\x9F \\ */ } : .byte 1";
  ws.program.comments[0x0819] = "inside a hex row";
  ws.program.comments[static_cast<uint16_t>(ws.program.endAddress)] = "last byte\tand a tab";
  expectRoundTrip();
}

// Names the assemblers refuse or read as something else; every one is
// used as an operand, so a wrong name or a lost definition shows.
TEST_P(RoundTripTest, AwkwardLabelNames) {
  const std::vector<std::pair<int32_t, std::string>> names = {
      {0x00FB, "a"}, {0x00FC, "X"}, {0x00FD, "lda"}, {0x00FE, "1st"}, {0x1234, "my label"},
      {0x2000, "Loop"}, {0x2001, "LOOP"}, {0x2002, std::string("\x01\x02" "ab\x7F", 5)},
      {0x2003, ""}, {0x2004, "l_2005"}, {0x2005, "_under"}, {0xC000, "true"},
      // A line label and an equate that begin with "_", kept where the dialect takes them.
      {0x2008, "_main"}, {0x2300, "__STARTUP__"}, {0x2301, "__STACKSIZE__"}};
  std::vector<int> code;
  for (const auto& [address, name] : names) {
    if (address < 0x100) {
      code.insert(code.end(), {0xA5, address});  // lda zp
    } else {
      code.insert(code.end(), {0xAD, address & 0xFF, address >> 8});  // lda abs
    }
  }
  code.push_back(0x60);
  load(0x2000, code, kClassAsm);
  for (const auto& [address, name] : names) rawLabel(address, name);
  expectRoundTrip();
}

// Loaded with -h: no header word, and the loaded range leaves the file's
// last two bytes out.
TEST_P(RoundTripTest, LoadedWithoutHeader) {
  load(0xC000, {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60, 0x11, 0x22}, kClassAsm);
  classify(0xC006, 0xC007, kClassHexDump);
  ws.program.loadedWithoutHeader = true;
  label(0xC000, "start");
  expectRoundTrip();
}

// Program files without a program byte, read by the loader: none at all,
// one byte (too short for a load address), a load address alone; and one
// byte after it.  The file comes back whole, however few its bytes.
TEST_P(RoundTripTest, TinyProgramFiles) {
  for (const std::string& file : {std::string(), std::string("\x41"), std::string("\x01\x08"),
                                 std::string("\x01\x08\x60")}) {
    SCOPED_TRACE(std::to_string(file.size()) + "-byte file");
    ws.program.memory.fill(0);
    ws.program.classes.fill(kClassWrong);
    loadProgramBytes(ws, file);
    classify(ws.program.startAddress, ws.program.endAddress, kClassHexDump);
    expectRoundTrip(file);
  }
}

// A whole 64 KiB of code from $0000, the largest program there is.
TEST_P(RoundTripTest, WholeAddressSpace) {
  std::vector<int> bytes;
  for (int32_t a = 0; a < kAddressSpace; a += 3) bytes.insert(bytes.end(), {0xAD, a & 0xFF, (a >> 8) & 0xFF});
  bytes.resize(kAddressSpace);
  load(0x0000, bytes, kClassAsm);
  expectRoundTrip();
}

INSTANTIATE_TEST_SUITE_P(Dialects, RoundTripTest, ::testing::ValuesIn(kDialects),
                         [](const ::testing::TestParamInfo<const Dialect*>& param) {
                           std::string name(param.param->name);
                           return name == "64tass" ? std::string("tass64") : name;
                         });

}  // namespace
}  // namespace morva
